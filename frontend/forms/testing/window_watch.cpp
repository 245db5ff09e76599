/*
 * Logs the show and hide events of widgets with a given object name, through an event filter on
 * the whole application that lives as long as the watch.
 */
#include "frontend/forms/testing/window_watch.hpp"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "frontend/forms/testing/driver.hpp"

namespace forms::testkit {

struct WindowWatch::Filter : QObject {
    explicit Filter(std::string n) : name(std::move(n)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o->isWidgetType() && o->objectName().toStdString() == name) {
            if (e->type() == QEvent::Show) events.push_back("shown");
            if (e->type() == QEvent::Hide) events.push_back("hidden");
        }
        // Returning false lets the event go on to its widget, so watching changes nothing.
        return false;
    }
    std::string name;
    std::vector<std::string> events;
};

WindowWatch::WindowWatch(std::string formName) : filter_(std::make_unique<Filter>(std::move(formName))) {
    // The application must exist before a filter can be installed on it.
    ensureApplication();
    qApp->installEventFilter(filter_.get());
}

WindowWatch::~WindowWatch() {
    // qApp is null once the application has been destroyed.
    if (qApp) qApp->removeEventFilter(filter_.get());
}

const std::vector<std::string>& WindowWatch::events() const {
    return filter_->events;
}

}  // namespace forms::testkit
