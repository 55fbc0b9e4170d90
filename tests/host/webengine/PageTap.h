#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>
#include <QWebEngineView>
#include <string>

#include "host/HostWebEngine.h"
#include "platform/ui/WebView.h"
#include "tests/host/HostTestSupport.h"

namespace hosttest {

// Taps the element `id` of the real page behind `web` (inside the same-origin frame `frame`, if
// named) as the passenger would: a click of the mouse on the page's own surface, where the
// element is. Unlike a click in the page's script, the page takes it for the passenger's own.
// A page takes no input before it has drawn itself: the tap is made again until the element's
// document has seen the press (or, for a frame of another origin, the frame has taken focus).
// Waits until the page behind `web` shows and draws frames: until then it drops input.
inline ::testing::AssertionResult waitUntilDrawn(ui::WebView& web, host::HostWebEngine& engine) {
    if (!waitFor([&] { return engine.widget()->isVisible(); }))
        return ::testing::AssertionFailure() << "the page does not show";
    web.stringByEvaluatingJavaScript(
        "window.drawnForTap = false; requestAnimationFrame(function () {"
        " requestAnimationFrame(function () { window.drawnForTap = true; }); }); ''");
    if (!waitFor(
            [&] { return web.stringByEvaluatingJavaScript("'' + window.drawnForTap") == "true"; }))
        return ::testing::AssertionFailure() << "the page draws nothing";
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult tapInPage(ui::WebView& web, const std::string& id,
                                            const std::string& frame = {}) {
    auto* engine = dynamic_cast<host::HostWebEngine*>(web.engine().get());
    if (!engine || !engine->widget()) return ::testing::AssertionFailure() << "no real page";
    if (auto drawn = waitUntilDrawn(web, *engine); !drawn) return drawn;
    // The script's own names: f the frame, d the element's document, e the element.
    const std::string find =
        "var f = " +
        (frame.empty() ? std::string("null") : "document.getElementById('" + frame + "')") +
        "; var d = f ? f.contentDocument : document; var e = d && d.getElementById('" + id + "');";
    const QStringList centre =
        QString::fromStdString(
            web.stringByEvaluatingJavaScript(
                "(function () { " + find +
                " if (!e) return ''; var o = f ? f.getBoundingClientRect() : {left: 0, top: 0};"
                " var r = e.getBoundingClientRect(); var w = d.defaultView;"
                " if (!w.tapsSeen) { w.tapsSeen = 0; w.addEventListener('mousedown',"
                " function (ev) { if (ev.isTrusted) w.tapsSeen++; }, true); }"
                " return (o.left + r.left + r.width / 2) + ',' + (o.top + r.top + r.height / 2);"
                " })()"))
            .split(QLatin1Char(','));
    if (centre.size() != 2) return ::testing::AssertionFailure() << "no element #" << id;
    const std::string seen = "(function () { " + find +
                             " return d.defaultView.tapsSeen > 0 || d.activeElement === e"
                             " ? 'seen' : ''; })()";
    const double zoom = engine->zoomFactor();
    const QPointF at(centre[0].toDouble() * zoom, centre[1].toDouble() * zoom);
    for (int attempt = 0; attempt < 20; ++attempt) {
        QWidget* surface = engine->widget()->focusProxy();
        if (surface) {
            for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent event(type, at, surface->mapToGlobal(at), Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                  Qt::NoModifier);
                QApplication::sendEvent(surface, &event);
            }
        }
        if (waitFor([&] { return web.stringByEvaluatingJavaScript(seen) == "seen"; }, 3000)) {
            web.stringByEvaluatingJavaScript("(function () { " + find +
                                             " d.defaultView.tapsSeen = 0; })()");
            return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure() << "the page never took the tap on #" << id;
}

// Presses and lets go of `key` on the real page behind `web`, as the passenger would on the
// keyboard, once the page draws frames: the page gets it where its focus is.
inline ::testing::AssertionResult pressKeyInPage(ui::WebView& web, Qt::Key key,
                                                 const QString& text) {
    auto* engine = dynamic_cast<host::HostWebEngine*>(web.engine().get());
    if (!engine || !engine->widget()) return ::testing::AssertionFailure() << "no real page";
    if (auto drawn = waitUntilDrawn(web, *engine); !drawn) return drawn;
    QWidget* surface = engine->widget()->focusProxy();
    if (!surface) return ::testing::AssertionFailure() << "no real page";
    for (auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, Qt::NoModifier, text);
        QApplication::sendEvent(surface, &event);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace hosttest
