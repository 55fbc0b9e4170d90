/*
 * A link the app opens comes in through the handler set on the shared application, is cut down to
 * its number and becomes a question box that does not block. The opener runs only from that box's
 * finished signal, after a yes. One question stands at a time: a new valid link replaces it.
 */
#include "host/PhoneLinkHandler.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

#include "platform/base/Log.h"
#include "platform/ui/Application.h"

namespace host {

namespace {
// Counts "+" and "-" as well as digits.
constexpr int kMaxDigits = 20;
}

PhoneLinkHandler::PhoneLinkHandler(QWidget* parent, Opener open)
    : parent_(parent), open_(std::move(open)) {
    if (!open_) open_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

PhoneLinkHandler::~PhoneLinkHandler() {
    if (question_) delete question_;
}

void PhoneLinkHandler::install() {
    ui::Application::sharedApplication().setOpenURLHandler([this](const std::string& url) {
        // handle() also gives true for a bad number, so the number is read again to tell the app
        // whether the link was accepted.
        if (handle(url)) return !numberOf(url).isEmpty();  // a bad number is not opened
        // The desktop opens no other address for the app (the store's page of "去评分"):
        // it is written to the log.
        base::log("address not opened on the desktop: ", url);
        return true;
    });
}

QString PhoneLinkHandler::numberOf(const std::string& url) {
    const QString text = QString::fromStdString(url);
    QString number;
    if (text.startsWith(QStringLiteral("tel://")))
        number = text.mid(6);
    else if (text.startsWith(QStringLiteral("tel:")))
        number = text.mid(4);
    else
        return {};
    if (number.isEmpty() || number.size() > kMaxDigits) return {};
    for (const QChar c : number)
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('+') &&
            c != QLatin1Char('-'))
            return {};
    return number;
}

bool PhoneLinkHandler::handle(const std::string& url) {
    if (url.rfind("tel:", 0) != 0) return false;
    const QString number = numberOf(url);
    // Still a telephone link, so it counts as handled; a question already open stays.
    if (number.isEmpty()) {
        base::log("telephone link not opened: not a phone number");
        return true;
    }
    // The pointer clears itself when a closed box is deleted, so only a box that still exists is
    // deleted here.
    if (question_) delete question_;
    question_ = new QMessageBox(QMessageBox::Question, QStringLiteral("拨打电话"),
                                QStringLiteral("拨打 %1？").arg(number),
                                QMessageBox::Yes | QMessageBox::No, parent_);
    question_->setAttribute(Qt::WA_DeleteOnClose);
    question_->button(QMessageBox::Yes)->setText(QStringLiteral("拨打"));
    question_->button(QMessageBox::No)->setText(QStringLiteral("取消"));
    const Opener open = open_;
    connect(question_, &QMessageBox::finished, this, [open, number](int result) {
        if (result != QMessageBox::Yes) return;
        // "tel:" without "//": a number is no host name for QUrl to rewrite.
        if (!open(QUrl(QStringLiteral("tel:") + number)))
            base::log("no program here takes telephone links");
    });
    question_->open();
    return true;
}

}  // namespace host
