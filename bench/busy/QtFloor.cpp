// The floor for Confab's start-up and idle memory: a bare Qt Widgets window of the host's
// default size holding one text view. Prints "shown" in the first turn of the event loop
// after the window is shown (where confab-host runs a script's first command), then runs
// until it is ended.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QPlainTextEdit(&window));
    window.resize(980, 680);
    window.show();
    QTimer::singleShot(0, [] {
        std::printf("shown\n");
        std::fflush(stdout);
    });
    return QApplication::exec();
}
