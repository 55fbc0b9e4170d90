/*
 * Shows a picker in a sheet that slides up from the bottom over a dimmed window, and reports the
 * choice to a delegate. showPicker() is the way in: it builds the views, applies the selections,
 * lets the delegate configure the picker and adds the sheet as an overlay. The two toolbar buttons
 * lead to done() or cancel(), which tell the delegate and then dismiss. The sheet owns its
 * delegate until dismissal but holds the origin view weakly, so the delegate may be handed a null
 * origin.
 */
#include "platform/ui/ActionSheetPicker.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {
// Held weakly, so this slot does not keep a sheet alive; current() also checks visible_, because a
// dismissed sheet may still be owned by a caller.
std::weak_ptr<ActionSheetPicker>& shownSheet() {
    static std::weak_ptr<ActionSheetPicker> s;
    return s;
}
}  // namespace

ActionSheetPicker::ActionSheetPicker(std::string title,
                                     std::shared_ptr<ActionSheetPickerDelegate> delegate,
                                     std::shared_ptr<View> origin)
    : View(Rect{}), title_(std::move(title)), delegate_(std::move(delegate)), origin_(origin) {
    setBackgroundColor(Color::black().withAlpha(0.4));
}

std::shared_ptr<ActionSheetPicker> ActionSheetPicker::showPicker(
    const std::string& title, std::shared_ptr<ActionSheetPickerDelegate> delegate,
    const std::vector<int>& initialSelections, std::shared_ptr<View> origin) {
    auto sheet = std::make_shared<ActionSheetPicker>(title, std::move(delegate), std::move(origin));
    // The views are built here and not in the constructor because build() needs weak_from_this(),
    // which is empty until make_shared has finished.
    sheet->build();
    for (std::size_t c = 0; c < initialSelections.size(); ++c)
        sheet->picker_->selectRow(initialSelections[c], static_cast<int>(c));
    // Runs after the initial selections, so what the delegate sets on the picker has the last
    // word.
    if (sheet->delegate_) sheet->delegate_->configurePickerView(*sheet->picker_);
    auto window = Application::sharedApplication().mainWindow();
    sheet->visible_ = true;
    shownSheet() = sheet;
    if (window) {
        sheet->setFrame(window->bounds());
        window->endEditing(true);
        window->addOverlay(sheet);
        // Layout has to run first to give the resting frame. The sheet is then moved down by its
        // own height without animation and slid back: in a window 800 high, a sheet 260 high goes
        // from y 800 to y 540.
        sheet->layoutIfNeeded();
        const Rect end = sheet->sheet_->frame();
        Animation::performWithoutAnimation(
            [&] { sheet->sheet_->setFrame(end.offsetBy(0, end.height())); });
        Animation::animate(0.25, [&] { sheet->sheet_->setFrame(end); });
    }
    return sheet;
}

std::shared_ptr<ActionSheetPicker> ActionSheetPicker::current() {
    auto s = shownSheet().lock();
    return s && s->visible_ ? s : nullptr;
}

void ActionSheetPicker::build() {
    sheet_ = View::create();
    sheet_->setBackgroundColor(Color::white());
    addSubview(sheet_);
    // The sheet owns the buttons and they own these handlers, so capturing a strong pointer would
    // form a cycle and the sheet would never be freed.
    std::weak_ptr<View> weak = weak_from_this();
    cancel_ = Button::create(Button::Type::System, {0, 0, 60, kToolbarHeight});
    cancel_->setTitle("取消");
    cancel_->addTarget(Control::Event::TouchUpInside, [weak](Control&) {
        if (auto s = std::static_pointer_cast<ActionSheetPicker>(weak.lock())) s->cancel();
    });
    done_ = Button::create(Button::Type::System, {0, 0, 60, kToolbarHeight});
    done_->setTitle("完成");
    done_->addTarget(Control::Event::TouchUpInside, [weak](Control&) {
        if (auto s = std::static_pointer_cast<ActionSheetPicker>(weak.lock())) s->done();
    });
    titleLabel_ = Label::create();
    titleLabel_->setText(title_);
    titleLabel_->setFont(Font::boldSystem(16));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    picker_ = PickerView::create({0, kToolbarHeight, 0, PickerView::kDefaultHeight});
    picker_->setDataSource(std::static_pointer_cast<PickerViewDataSource>(delegate_));
    picker_->setDelegate(std::static_pointer_cast<PickerViewDelegate>(delegate_));
    sheet_->addSubview(cancel_);
    sheet_->addSubview(titleLabel_);
    sheet_->addSubview(done_);
    sheet_->addSubview(picker_);
}

void ActionSheetPicker::layoutSubviews() {
    View::layoutSubviews();
    const Rect b = bounds();
    const double h = kToolbarHeight + PickerView::kDefaultHeight;
    // During the slide the frame belongs to the animation; setting it here would make the sheet
    // jump to its resting place.
    if (!sheet_->isAnimating()) sheet_->setFrame({0, b.height() - h, b.width(), h});
    cancel_->setFrame({8, 0, 60, kToolbarHeight});
    done_->setFrame({b.width() - 68, 0, 60, kToolbarHeight});
    // The title fills what the buttons leave, with gaps of 8: at width 320 cancel spans 8 to 68,
    // the title 76 to 244 and done 252 to 312.
    titleLabel_->setFrame({76, 0, b.width() - 152, kToolbarHeight});
    picker_->setFrame({0, kToolbarHeight, b.width(), PickerView::kDefaultHeight});
}

void ActionSheetPicker::done() {
    if (!visible_) return;
    // Keeps the sheet alive to the end of the method, since the delegate or the removal from the
    // window may drop the last other reference.
    auto keep = weak_from_this().lock();
    if (delegate_) delegate_->actionSheetPickerDidSucceed(*this, origin_.lock());
    dismiss();
}

void ActionSheetPicker::cancel() {
    if (!visible_) return;
    auto keep = weak_from_this().lock();
    if (delegate_) delegate_->actionSheetPickerDidCancel(*this, origin_.lock());
    dismiss();
}

// Clearing visible_ makes current() return null and turns later done() or cancel() calls into
// no-ops, even while a caller still holds the sheet.
void ActionSheetPicker::dismiss() {
    visible_ = false;
    removeFromSuperview();
    // The delegate lived as long as the sheet was shown.
    picker_->setDataSource({});
    picker_->setDelegate({});
    delegate_.reset();
}

}  // namespace ui
