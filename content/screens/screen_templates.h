// The overlay screen templates, registered under "Screens/", and the HUD's under "HUD/".
#pragma once

namespace gw {

class TemplateLibrary;

void RegisterScreenTemplates(TemplateLibrary& library);

}  // namespace gw
