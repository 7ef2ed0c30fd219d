// The victory and defeat screen templates, "Screens/VictoryView" and "Screens/DefeatView".
#pragma once

namespace gw {

class TemplateLibrary;

void RegisterResultScreenTemplates(TemplateLibrary& library);

}  // namespace gw
