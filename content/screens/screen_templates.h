// The overlay screen templates, registered under "Screens/".
#pragma once

namespace gw {

class TemplateLibrary;

void RegisterScreenTemplates(TemplateLibrary& library);

}  // namespace gw
