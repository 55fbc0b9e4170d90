#pragma once

#include <QString>
#include <QtGlobal>
#include <mutex>
#include <string>
#include <vector>

namespace hosttest {

// Every warning (and worse) Qt reports while the road runs is looked at. What comes from outside
// the app passes:
//   - the categories "js" (a page's own console), "qt.webengine*" (the web engine's start-up and
//     its processes), "qt.multimedia*" (the sound back-end) and "qt.qpa.*" (the platform plug-in
//     saying what the offscreen platform cannot do);
//   - three uncategorised lines of the same outside sources: the web engine's "No suitable
//     graphics backend found" (it draws without a GPU here), Qt Multimedia's "PulseAudioService:"
//     (no sound server on the machine) and "QStandardPaths: XDG_RUNTIME_DIR not set" (the
//     machine's environment).
// Anything else is about the app's own objects and fails the road: the uncategorised warnings of
// QObject, QWidget, QPainter, QImage, QTimer and of the web engine's pages and profile, and the
// qt.core, qt.gui and qt.widgets families.
class QtWarnings {
  public:
    static void start() {
        std::lock_guard lock(mutex());
        own().clear();
        previous() = qInstallMessageHandler(&handle);
    }
    static void stop() { qInstallMessageHandler(previous()); }
    static std::vector<std::string> ownWarnings() {
        std::lock_guard lock(mutex());
        return own();
    }
    static bool isThirdParty(const char* category, const QString& text) {
        const std::string c = category ? category : "";
        for (const char* prefix : {"js", "qt.webengine", "qt.multimedia", "qt.qpa."})
            if (c.rfind(prefix, 0) == 0) return true;
        for (const char* line : {"No suitable graphics backend found",
                                 "PulseAudioService:", "QStandardPaths: XDG_RUNTIME_DIR not set"})
            if (text.startsWith(QString::fromUtf8(line))) return true;
        return false;
    }

  private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg && !isThirdParty(context.category, text)) {
            std::lock_guard lock(mutex());
            own().push_back(std::string(context.category ? context.category : "") + ": " +
                            text.toStdString());
        }
        if (previous()) previous()(type, context, text);
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& own() {
        static std::vector<std::string> lines;
        return lines;
    }
    static QtMessageHandler& previous() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
};

}  // namespace hosttest
