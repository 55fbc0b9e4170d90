/*
 * Shows short messages in three forms: a toast over the main window that hides itself, a progress
 * box in a given view, and an alert box in a given view. The callers differ in which texts they
 * let through to the shared toast helper. Where there is no window or view, nothing is shown, and
 * the functions that return a box return null.
 */
#include "src/common/Hint.h"

#include <array>

#include "platform/base/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "src/common/KWBAlertHUDView.h"

namespace {
// The texts of failures that repeat on every poll; the first is the platform's text for a host
// that cannot be found and is logged as a code.
constexpr std::array<const char*, 4> kDropped = {"未能找到使用指定主机名的服务器。",
                                                 "未查询到司机位置信息", "链接服务器出错",
                                                 "服务器异常，请稍候重试"};

std::shared_ptr<ui::ProgressHUD> toast(const std::string& hint, float extraOffset) {
    auto window = ui::Application::sharedApplication().mainWindow();
    if (!window) return nullptr;
    auto hud = ui::ProgressHUD::forView(window);
    // With interaction off, the toast does not take touches meant for the screen below.
    hud->setUserInteractionEnabled(false);
    hud->setMode(ui::ProgressHUD::Mode::Text);
    hud->setLabelText(hint);
    hud->setMargin(10);
    const float height = static_cast<float>(window->frame().height());
    // The offset counts from the window's middle: a height of 600 gives 250, near the bottom edge,
    // and a negative extraOffset raises the toast.
    hud->setYOffset(height * 0.5f - 50.0f + extraOffset);
    hud->setRemoveFromSuperViewOnHide(true);
    window->addOverlay(hud);
    hud->show(true);
    hud->hide(true, Hint::kToastSeconds);
    return hud;
}
}  // namespace

bool Hint::isDropped(const std::string& hint) {
    if (hint.empty()) return true;
    for (const char* t : kDropped)
        if (hint == t) return true;
    return false;
}

// No hiding is scheduled, so the caller must keep the returned box and hide it when the work ends.
std::shared_ptr<ui::ProgressHUD> Hint::showHudInView(const std::shared_ptr<ui::View>& view,
                                                     const std::string& hint) {
    if (!view) return nullptr;
    auto hud = ui::ProgressHUD::forView(view);
    hud->setLabelText(hint);
    view->addSubview(hud);
    hud->show(true);
    return hud;
}

std::shared_ptr<ui::ProgressHUD> Hint::showHint(const std::string& hint) {
    // Tested apart from isDropped, which also accepts an empty text, so that no empty line is
    // logged.
    if (hint.empty()) return nullptr;
    if (isDropped(hint)) {
        base::log(hint == kDropped[0] ? std::string("00000") : hint);
        return nullptr;
    }
    return toast(hint, 0);
}

// Skips the isDropped filter, so a text that is silenced during polling is still shown when it
// answers something the passenger did.
std::shared_ptr<ui::ProgressHUD> Hint::showFailureOfAction(const std::string& hint) {
    return hint.empty() ? nullptr : toast(hint, 0);
}

// Applies no filter at all: a dropped text is shown here too.
std::shared_ptr<ui::ProgressHUD> Hint::showHint(const std::string& hint, float yOffset) {
    return toast(hint, yOffset);
}

void Hint::showAlertHudInView(const std::shared_ptr<ui::View>& view, const std::string& hint) {
    if (!view) return;
    // One alert box per view: while one is present, a new text is discarded and the first stays.
    for (const auto& s : view->subviews())
        if (std::dynamic_pointer_cast<KWBAlertHUDView>(s)) return;
    auto box = KWBAlertHUDView::create(hint, static_cast<float>(view->frame().width() - 20));
    view->addSubview(box);
    box->hide();
}
