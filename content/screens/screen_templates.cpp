// Every screen shares one shape: root (canvas + view) > screen > backdrop, window.
#include "content/screens/screen_templates.h"

#include <string>

#include "content/screens/store_screen_template.h"
#include "content/screens/level_view_template.h"
#include "content/screens/result_screen_templates.h"
#include "content/screens/small_screen_templates.h"
#include "content/ui_builder.h"
#include "platform/inject/template.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/screen_view.h"

namespace gw {
namespace {

constexpr int kScreenSortingOrder = 10;

template <class View>
void RegisterScreen(TemplateLibrary& library, const std::string& name, ScreenType type, const std::string& title,
                    bool withCanvasGroup) {
    library.Register("Screens/" + name, [name, type, title, withCanvasGroup](Scene& scene, Transform* parent) -> GameObject& {
        GameObject& root = ui::CanvasRoot(scene, name, kScreenSortingOrder);
        if (parent) root.transform().SetParent(parent, false);
        View& view = root.AddComponent<View>();
        view.screenType = type;

        GameObject& screen = ui::Node(scene, "Screen", &root.transform());
        if (withCanvasGroup) screen.AddComponent<CanvasGroup>();
        view.screen = Handle<GameObject>(screen);

        ui::Panel(scene, "Backdrop", &screen.transform(), {0, 0}, {0, 0}, Color{0.02f, 0.03f, 0.06f, 0.72f})
            .gameObject()
            .SetActive(false);
        Image& window = ui::Panel(scene, "Window", &screen.transform(), {900, 1100}, {0, 60},
                                  Color{0.30f, 0.36f, 0.50f, 1.0f}, "Panel");
        Text& heading = ui::Label(scene, "Title", &window.transform(), title, 96, {820, 160}, {0, 400});
        heading.fontStyle = FontStyle::Bold;
        heading.color = Color{1.0f, 0.84f, 0.32f, 1.0f};
        heading.outlineWidth = 0.07f;
        heading.outlineColor = Color{0.10f, 0.06f, 0.02f, 1.0f};
        window.gameObject().SetActive(false);
        screen.SetActive(false);  // switched on by the opening animation
        return root;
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
