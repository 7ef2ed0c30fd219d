// Every screen shares one shape: root (canvas + view) > screen > backdrop, window.
#include "content/screens/screen_templates.h"

#include <string>

#include "content/screens/store_screen_template.h"
#include "content/screens/level_view_template.h"
#include "content/screens/result_screen_templates.h"
#include "content/screens/small_screen_templates.h"
#include "content/screens/screen_shape.h"
#include "platform/inject/template.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/screen_view.h"

namespace gw {
namespace {

// Fills the template library with the overlay screens. RegisterScreenTemplates hands most of them
// to their own register functions, then adds one plain screen through RegisterScreen. That recipe
// builds the shared frame with its view and a title, nothing more, so the window has no buttons of
// its own.
template <class View>
void RegisterScreen(TemplateLibrary& library, const std::string& name, ScreenType type, const std::string& title,
                    bool withCanvasGroup) {
    // The recipe runs when a screen is built, after the reference parameters are gone, so it
    // captures copies of the name and title.
    library.Register("Screens/" + name, [name, type, title, withCanvasGroup](Scene& scene, Transform* parent) -> GameObject& {
        ScreenLook look;
        look.withCanvasGroup = withCanvasGroup;
        const ScreenShape shape = BuildScreenShape<View>(scene, name, parent, type, look);
        ScreenTitle(scene, shape.window, title);
        return *shape.root;
    });
}

}  // namespace

void RegisterScreenTemplates(TemplateLibrary& library) {
    RegisterResultScreenTemplates(library);
    RegisterLevelViewTemplates(library);
    RegisterSmallScreenTemplates(library);
    RegisterStoreScreenTemplate(library);
    RegisterScreen<UpgradeCardsStoreView>(library, "UpgradeCardsStoreView", ScreenType::UpgradeCardsStore, "Upgrades",
                                          false);
}

}  // namespace gw
