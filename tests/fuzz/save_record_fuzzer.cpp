// Fuzzes the save file reader: any text gives a record that saves back to itself, or one clear error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/game_model.h"
#include "core/saving_system.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Saves = gw::SavingSystem<gw::GameModel>;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<gw::GameModel> record = Saves::FromJson(text, error);
    if (!record) {
        gw::fuzz::RequireOneClearLine(error);
        return 0;
    }
    const std::string saved = Saves::ToJson(*record);
    std::string againError;
    const std::optional<gw::GameModel> again = Saves::FromJson(saved, againError);
    gw::fuzz::Require(again && *again == *record, "a loaded record does not survive its own save", saved);
    return 0;
}
