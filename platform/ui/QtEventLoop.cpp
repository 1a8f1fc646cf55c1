#include "platform/ui/QtEventLoop.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace ui {

void QtEventLoop::Post(std::function<void()> task) {
    // The application object is the context: queued with window messages, in order.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
}

}  // namespace ui
