#pragma once

#include <QWebEngineLoadingInfo>
#include <functional>
#include <memory>
#include <string>

#include "host/HostTextMeasurer.h"
#include "host/HostWebEngine.h"
#include "host/HostWindow.h"
#include "host/WebProfile.h"
#include "platform/ui/WebView.h"
#include "src/account/ServerWebPageViewController.h"
#include "tests/account/AccountFixture.h"
#include "tests/host/HostTestSupport.h"

// The account screens in the desktop window at scale 2, their web pages on the real engine
// served by the fake back-end on loopback.
class HostPagesFixture : public AccountFixture {
  protected:
    static constexpr double kScale = 2;

    void SetUp() override {
        AccountFixture::SetUp();
        ui::TextMeasurer::setCurrent(std::make_shared<host::HostTextMeasurer>());
        profile_ = std::make_unique<host::WebProfile>();
        // The real engine, as the host installs it, each page counting the loads it finished.
        ui::WebView::setEngineFactory([this](ui::WebView& view) -> std::shared_ptr<ui::WebEngine> {
            auto engine = std::make_shared<host::HostWebEngine>(*profile_, view);
            host::WebPage* page = engine->page();
            QObject::connect(page, &QWebEnginePage::loadingChanged, page,
                             [page](const QWebEngineLoadingInfo& info) {
                                 if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
                                     page->setProperty(kFinishedLoads, finishedLoads(page) + 1);
                             });
            return engine;
        });
        host_ = std::make_unique<host::HostWindow>([this] { return window; }, kScale);
        host_->show();
    }
    void TearDown() override {
        nav.reset();
        root.reset();
        home.reset();
        window->setRootViewController(nullptr);
        host_.reset();
        host::HostWebEngine::install(nullptr);
        profile_.reset();
        ui::TextMeasurer::setCurrent(nullptr);
        AccountFixture::TearDown();
    }

    // Lets Qt and the web engine work, the app's posts (answers) run, until `done` holds.
    bool spin(const std::function<bool()>& done) {
        return hosttest::waitFor([&] {
            loop->runPending();
            window->layoutIfNeeded();
            return done();
        });
    }
    // Until the first page of `page` has loaded, as the engine says: until the engine reports
    // that the load started, the web view reads as not loading either.
    bool loaded(ServerWebPageViewController& page) {
        const auto* engine = dynamic_cast<const host::HostWebEngine*>(page.webView->engine().get());
        return engine && spin([&] {
                   return finishedLoads(engine->page()) > 0 && !page.webView->isLoading();
               });
    }
    // `page` pushed and its page loaded.
    bool openLoaded(const std::shared_ptr<ServerWebPageViewController>& page) {
        open(page);
        return loaded(*page);
    }

    std::unique_ptr<host::WebProfile> profile_;
    std::unique_ptr<host::HostWindow> host_;

  private:
    static constexpr const char* kFinishedLoads = "finishedLoads";
    static int finishedLoads(const QObject* page) {
        return page ? page->property(kFinishedLoads).toInt() : 0;
    }
};
