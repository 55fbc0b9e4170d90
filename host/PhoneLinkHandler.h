#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <string>

#include <QMessageBox>
class QWidget;

namespace host {

// What the window does with a telephone link the app asks to open ("tel://13900000000"): it
// asks the user first, without blocking the run loop, and only a yes hands the number to the
// system ("tel:13900000000"). A link whose number is anything but digits, "+" and "-" is only
// logged. Other addresses stay recorded by the app, as before.
class PhoneLinkHandler : public QObject {
  public:
    using Opener = std::function<bool(const QUrl&)>;

    // `open` hands an address to the system (the desktop's handler by default).
    explicit PhoneLinkHandler(QWidget* parent, Opener open = {});
    ~PhoneLinkHandler() override;

    // Takes the app's link; gives whether it was a telephone link.
    bool handle(const std::string& url);
    // Installs handle() as the app's handler for the addresses it opens.
    void install();

    // The question shown now, if any.
    QMessageBox* question() const { return question_; }

    // The number of a telephone link, or empty when the link is none or the number is not one.
    static QString numberOf(const std::string& url);

  private:
    QWidget* parent_;
    Opener open_;
    QPointer<QMessageBox> question_;
};

}  // namespace host
