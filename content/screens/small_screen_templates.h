// The settings and pop-up screen templates, registered as "Screens/SettingsView" and "Screens/PopUpView".
#pragma once

namespace gw {

class TemplateLibrary;

void RegisterSmallScreenTemplates(TemplateLibrary& library);

}  // namespace gw
