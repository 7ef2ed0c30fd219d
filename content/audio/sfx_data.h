// The sound catalogue "SFXData", synthesized at start-up.
#pragma once

#include <memory>

namespace gw {

struct SFXModel;

std::shared_ptr<const SFXModel> MakeSfxData();

}  // namespace gw
