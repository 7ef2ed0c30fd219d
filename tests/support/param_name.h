// Names parameterised test cases after the `label` field of their parameter.
#pragma once

#include <string>

#include <gtest/gtest.h>

namespace gw::test {

struct LabelName {
    template <class P>
    std::string operator()(const testing::TestParamInfo<P>& param) const {
        return param.param.label;
    }
};

}  // namespace gw::test
