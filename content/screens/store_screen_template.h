// The gear card store's screen template and its card template.
#pragma once

namespace gw {

class TemplateLibrary;

// Registers "Screens/GearCardsStoreView" and "Screens/StoreCard".
void RegisterStoreScreenTemplate(TemplateLibrary& library);

}  // namespace gw
