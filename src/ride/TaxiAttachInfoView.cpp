/*
 * Holds the four extras of a taxi call as texts, where an empty text means not set, and makes each
 * button's look follow its text. A tap on tip or carpool opens a column of choices, while booking
 * opens a picker and remark a page; all four answers come back through the setCurrent methods.
 * Those store the text, restyle the button, which also closes an open column, and then tell the
 * delegate. attachInfoParameters turns the texts into the fields of an order, and
 * setPublishedParameters fills the texts from a sent one.
 */
#include "src/ride/TaxiAttachInfoView.h"

#include "platform/base/Bind.h"
#include "platform/ui/ActionSheetPicker.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "src/common/SafeReaders.h"
#include "src/common/Theme.h"
#include "src/ride/OrderDatePickerCustomPickerDelegate.h"
#include "src/ride/OrderRemarkViewController.h"

namespace {

const ui::Color kNormalGrey = ui::Color::gray(0.537);
const ui::Color kSetGreen = ui::Color::rgb(0.282, 0.612, 0.141);
const char* const kNormalTitles[] = {"小费", "拼车", "预约", "备注"};
// Each text is both the title shown and the value stored, and leadingInteger later reads its
// number, so it has to begin with digits. The last one ends up nearest the bar's button.
const std::vector<std::string> kTips = {"20元", "15元", "10元", "5元", "3元"};
const std::vector<std::string> kPinches = {"3人", "2人", "1人"};

void styleAsBarButton(ui::Button& button) {
    button.setBackgroundColor(ui::Color::white());
    button.titleLabel()->setFont(ui::Font::system(14));
    button.setTitleColor(kNormalGrey);
    button.layer().cornerRadius = Theme::scaled(36) / 2;
    button.layer().borderWidth = 0.5;
    button.layer().borderColor = kNormalGrey;
}

}  // namespace

TaxiAttachInfoView::TaxiAttachInfoView() : ui::View(ui::Rect{}) {}

// The bar has to be owned by a shared_ptr, because showOrderDatePicker calls shared_from_this.
std::shared_ptr<TaxiAttachInfoView> TaxiAttachInfoView::create() {
    auto bar = std::make_shared<TaxiAttachInfoView>();
    bar->initViews();
    return bar;
}

// Set-up -----------------------------------------------------------------------------------------

void TaxiAttachInfoView::initViews() {
    for (int i = kTip; i <= kRemark; ++i) {
        auto button = ui::Button::create(ui::Button::Type::Custom);
        button->setTag(kButtonTagBase + i);
        styleAsBarButton(*button);
        button->setTitle(kNormalTitles[i]);
        button->setTitle("取消", ui::Control::Selected);
        button->setTitleColor(kSetGreen, ui::Control::Highlighted);
        button->addTarget(ui::Control::Event::TouchUpInside, this,
                          &TaxiAttachInfoView::didClickedButton);
        addSubview(button);
    }
}

void TaxiAttachInfoView::layoutSubviews() {
    ui::View::layoutSubviews();
    // The first button starts at x 0, so the outer margins are left to whoever places the bar.
    // With unscaled sizes on a width of 375, a button is (375 - 60 - 45) / 4 = 67.5 wide, and the
    // four start at 0, 82.5, 165 and 247.5.
    const double width = (ui::Screen::width() - 2 * Theme::scaled(30) - 3 * Theme::scaled(15)) / 4;
    for (int i = kTip; i <= kRemark; ++i) {
        if (auto button = buttonAt(i))
            button->setFrame({i * (width + Theme::scaled(15)), 0, width, bounds().height()});
    }
}

std::shared_ptr<ui::Button> TaxiAttachInfoView::buttonAt(int index) const {
    for (const auto& v : subviews())
        if (v->tag() == kButtonTagBase + index) return std::dynamic_pointer_cast<ui::Button>(v);
    return nullptr;
}

// The values
// ---------------------------------------------------------------------------------------

void TaxiAttachInfoView::setCurrentTip(const std::string& tip) {
    currentTip_ = tip;
    didAttachInfoChangeWithKeyPath(kTip);
}

void TaxiAttachInfoView::setCurrentPinche(const std::string& pinche) {
    currentPinche_ = pinche;
    didAttachInfoChangeWithKeyPath(kPinche);
}

void TaxiAttachInfoView::setCurrentBooking(const std::string& booking) {
    currentBooking_ = booking;
    didAttachInfoChangeWithKeyPath(kBooking);
}

void TaxiAttachInfoView::setCurrentRemark(const std::string& remark) {
    currentRemark_ = remark;
    didAttachInfoChangeWithKeyPath(kRemark);
}

const std::string& TaxiAttachInfoView::valueAt(int index) const {
    switch (index) {
        case kTip:
            return currentTip_;
        case kPinche:
            return currentPinche_;
        case kBooking:
            return currentBooking_;
        default:
            return currentRemark_;
    }
}

std::string TaxiAttachInfoView::setTitleAt(int index) const {
    switch (index) {
        case kTip:
            return currentTip_;
        case kPinche:
            return "愿拼车";
        case kBooking:
            return "已预约";
        default:
            return "已备注";
    }
}

// Runs for each setter call, even when the text is unchanged. The look is settled first, so the
// delegate is told when button and text already agree.
void TaxiAttachInfoView::didAttachInfoChangeWithKeyPath(int index) {
    if (auto button = buttonAt(index)) {
        if (!valueAt(index).empty()) {
            setButtonHighlightedState(*button);
        } else {
            setButtonNormalState(*button);
        }
    }
    if (auto d = delegate.lock()) d->taxiAttachInfoViewDidParameterChanged(*this);
}

base::Json TaxiAttachInfoView::attachInfoParameters() {
    base::Json fields = base::Json::object();
    // A tip of 5元 becomes the number 5, while no tip becomes the text "0"; the carpool field works
    // the same way.
    fields["tip"] = currentTip_.empty() ? base::Json("0") : base::Json(leadingInteger(currentTip_));
    fields["ismper"] =
        currentPinche_.empty() ? base::Json("0") : base::Json(leadingInteger(currentPinche_));
    fields["yytime"] = currentBooking_;
    fields["saymore"] = currentRemark_;
    attachInfoParameters_ = fields;
    return fields;
}

void TaxiAttachInfoView::setPublishedParameters(const base::Json& parameters) {
    publishedParameters_ = parameters;
    // Assigned directly: showing a sent order is not a change to tell the delegate of.
    const bool hasTip = safeInteger(parameters, "tip", 0) > 0;
    const bool hasPinche = safeInteger(parameters, "ismper", 0) > 0;
    // A missing value and 0 both leave the text empty, so the "0" that stands for nothing set
    // never appears as a title; a tip of 5 becomes 5元 again.
    currentTip_ = hasTip ? safeString(parameters, "tip") + "元" : std::string();
    currentPinche_ = hasPinche ? safeString(parameters, "ismper") + "人" : std::string();
    currentBooking_ = safeString(parameters, "yytime");
    currentRemark_ = safeString(parameters, "saymore");
    for (int i = kTip; i <= kRemark; ++i) {
        auto button = buttonAt(i);
        if (button && !valueAt(i).empty()) setButtonHighlightedState(*button);
    }
}

// Looks
// --------------------------------------------------------------------------------------------

void TaxiAttachInfoView::setButtonSelectedState(ui::Button& button) {
    const int index = button.tag() - kButtonTagBase;
    // Booking and remark have no column of choices, so they never enter the selected state here.
    if (index != kTip && index != kPinche) return;
    button.layer().borderColor = kNormalGrey;
    // The selected state shows the title 取消. The two flags are kept apart, since each title is
    // registered for one state alone.
    button.setSelected(true);
    button.setHighlighted(false);
    if (index == kTip) {
        showTaxiTipSelectView();
    } else {
        showPincheSelectView();
    }
}

void TaxiAttachInfoView::setButtonHighlightedState(ui::Button& button) {
    const int index = button.tag() - kButtonTagBase;
    button.layer().borderColor = kSetGreen;
    button.setHighlighted(true);
    button.setSelected(false);
    if (index == kTip) hideTaxiTipSelectView();
    if (index == kPinche) hidePincheSelectView();
    button.setTitle(setTitleAt(index), ui::Control::Highlighted);
}

void TaxiAttachInfoView::setButtonNormalState(ui::Button& button) {
    const int index = button.tag() - kButtonTagBase;
    button.layer().borderColor = kNormalGrey;
    button.setSelected(false);
    button.setHighlighted(false);
    if (index == kTip) hideTaxiTipSelectView();
    if (index == kPinche) hidePincheSelectView();
    // A column closed without a choice leaves the old value in place: with 5元 set, opening the
    // tips and then tapping another button brings the green 5元 back.
    if (!valueAt(index).empty()) setButtonHighlightedState(button);
}

// The user's taps
// ----------------------------------------------------------------------------------

void TaxiAttachInfoView::didClickedButton(ui::Button& sender) {
    const int tapped = sender.tag() - kButtonTagBase;
    if (tapped < kTip || tapped > kRemark) return;
    // The same button again. For a tip, the first tap opens the choices, choosing 5元 ends the
    // selected state, the next tap opens them again, and one more, now on 取消, empties the tip. On
    // a sent order that last tap changes nothing.
    if (tapped == currentIndex_) {
        if (!sender.isSelected()) {
            setButtonSelectedState(sender);
        } else if (tapped == kPinche) {
            setCurrentPinche("");
        } else if (tapped == kTip && !isPublished) {
            setCurrentTip("");
        }
    } else {
        // A negative index means that no button was tapped before. Only a previous button still in
        // the selected state needs its column closed and its look restored.
        if (currentIndex_ >= 0) {
            auto previous = buttonAt(currentIndex_);
            if (previous && previous->isSelected()) setButtonNormalState(*previous);
        }
        setButtonSelectedState(sender);
        currentIndex_ = tapped;
    }
    if (currentIndex_ == kBooking || currentIndex_ == kRemark) {
        // The touch took the button's highlight away; a booking or remark that is still there
        // keeps its set look while the picker or the page is open.
        if (!valueAt(currentIndex_).empty()) setButtonHighlightedState(sender);
    }
    // currentIndex_ stays as it is afterwards, so another tap on the same button opens the page or
    // the picker again.
    if (currentIndex_ == kRemark) pushToRemarkViewController();
    if (currentIndex_ == kBooking) showOrderDatePicker();
}

void TaxiAttachInfoView::didClickedTipsButton(ui::Button& sender) {
    setCurrentTip(sender.titleForState(ui::Control::Normal).value_or(""));
}

void TaxiAttachInfoView::didClickedPincheButton(ui::Button& sender) {
    setCurrentPinche(sender.titleForState(ui::Control::Normal).value_or(""));
}

// The choices above the tip and carpool buttons ---------------------------------------------------

void TaxiAttachInfoView::showTaxiTipSelectView() {
    // A column already open is kept, not doubled. Without a host, showChoices gives null, and a
    // later call tries again.
    if (!tipsView_) tipsView_ = showChoices(kTips, kTip);
}

void TaxiAttachInfoView::hideTaxiTipSelectView() {
    hideChoices(tipsView_);
}

void TaxiAttachInfoView::showPincheSelectView() {
    if (!pincheView_) pincheView_ = showChoices(kPinches, kPinche);
}

void TaxiAttachInfoView::hidePincheSelectView() {
    hideChoices(pincheView_);
}

std::shared_ptr<ui::View> TaxiAttachInfoView::showChoices(const std::vector<std::string>& titles,
                                                          int index) {
    auto host = viewController.lock();
    auto button = buttonAt(index);
    if (!host || !button) return nullptr;
    auto hostView = host->view();
    const ui::Rect anchor = convertRect(button->frame(), hostView.get());
    // One choice takes 36 and a gap of 10. Five tips, unscaled, make 230: their tops come to rest
    // at 0, 46, 92, 138 and 184, and the last ends at 220, 10 above the bar's button.
    const double height = Theme::scaled(46) * static_cast<double>(titles.size());
    auto popup = ui::View::create({anchor.minX(), anchor.minY() - height, anchor.width(), height});
    popup->setAlpha(0);
    hostView->addSubview(popup);

    const auto chosen = index == kTip ? &TaxiAttachInfoView::didClickedTipsButton
                                      : &TaxiAttachInfoView::didClickedPincheButton;
    // With a sent tip of 10元 the floor is 10, so 5元 and 3元 are switched off while 10元 can still be
    // chosen. A floor of 0 switches nothing off.
    const long long floor = isPublished && index == kTip ? leadingInteger(currentTip_) : 0;
    std::vector<std::shared_ptr<ui::Button>> choices;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto choice = ui::Button::create(ui::Button::Type::Custom,
                                         {0, height, anchor.width(), Theme::scaled(36)});
        styleAsBarButton(*choice);
        choice->setTag(kChoiceTagBase + static_cast<int>(i));
        choice->setTitle(titles[i]);
        choice->setTitleColor(kSetGreen, ui::Control::Selected);
        // A sent order's tip can be raised, not lowered.
        if (leadingInteger(titles[i]) < floor) {
            choice->setEnabled(false);
            choice->setAlpha(0.6);
        }
        choice->addTarget(ui::Control::Event::TouchUpInside, this, chosen);
        popup->addSubview(choice);
        choices.push_back(choice);
    }
    ui::Animation::animate(kPopupSeconds, [&] {
        popup->setAlpha(1);
        for (std::size_t i = 0; i < choices.size(); ++i) {
            ui::Rect frame = choices[i]->frame();
            frame.origin.y = static_cast<double>(i) * (Theme::scaled(36) + Theme::scaled(10));
            choices[i]->setFrame(frame);
        }
    });
    return popup;
}

void TaxiAttachInfoView::hideChoices(std::shared_ptr<ui::View>& popup) {
    if (!popup) return;
    // Forgotten at once, so a new opening makes a fresh column while this one fades out.
    auto closing = std::move(popup);
    popup.reset();
    // The choices sink to the bottom edge while the column fades. The last block holds its own
    // copy of the pointer, because it has to outlive the local one to take the column off the
    // screen.
    ui::Animation::animate(
        kPopupSeconds,
        [&] {
            closing->setAlpha(0);
            const double bottom = closing->bounds().height();
            for (const auto& choice : closing->subviews()) {
                ui::Rect frame = choice->frame();
                frame.origin.y = bottom;
                choice->setFrame(frame);
            }
        },
        [closing](bool) { closing->removeFromSuperview(); });
}

// Booking and remark
// -------------------------------------------------------------------------------

void TaxiAttachInfoView::showOrderDatePicker() {
    // A new delegate reads the clock again at each opening, so the starting rows 0, 0, 0 stand for
    // today and the current hour and minute. The bar goes along as the origin, through which the
    // delegate hands back the booking.
    ui::ActionSheetPicker::showPicker(kPickerTitle,
                                      std::make_shared<OrderDatePickerCustomPickerDelegate>(),
                                      {0, 0, 0}, shared_from_this());
}

void TaxiAttachInfoView::pushToRemarkViewController() {
    auto host = viewController.lock();
    auto nav = host ? host->navigationController() : nullptr;
    if (!nav) return;
    auto remark = std::make_shared<OrderRemarkViewController>();
    // Set before the push, because the page reads remark when its view loads. orgin is a weak
    // pointer, so the page does not keep the bar alive.
    remark->remark = currentRemark_;
    remark->orgin = base::sharedFrom(this);
    nav->pushViewController(remark, true);
}
