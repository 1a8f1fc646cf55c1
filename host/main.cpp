// confab-host: the container application around the Confab control.
#include <pwd.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "control/ServerSetting.h"
#include "host/HostOptions.h"
#include "host/HostPage.h"
#include "host/HostSettings.h"
#include "host/HostedControl.h"
#include "host/ScriptParser.h"
#include "host/ScriptRunner.h"
#include "platform/automation/DispatchError.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedModalRunner.h"

namespace {

constexpr const char* kProgId = "CONFAB.ConfabCtrl.1";
constexpr int kExitCannotStart = 3;
constexpr int kDefaultWidth = 980;
constexpr int kDefaultHeight = 680;

// File scope because a signal handler gets no context argument. The write end is [1], the read end
// [0].
int g_signalPipe[2] = {-1, -1};

// Only writes one byte: write() may be called from a signal handler, while Qt's functions may not.
// The event loop does the rest when it sees the pipe become readable.
void OnSignal(int) {
    char c = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// SIGINT and SIGTERM end the event loop, so that the control logs out on the way.
void QuitOnSignals() {
    // Without a pipe the handlers are not installed, so both signals keep their default action and
    // end the process at once.
    if (::pipe(g_signalPipe) != 0) {
        return;
    }
    // The notifier belongs to qApp, so the application object must exist before this call. It is
    // connected before the handlers go in; a signal that comes before the loop runs leaves its
    // byte in the pipe until then. Both signals give exit code 130, and main still goes through
    // its shutdown after the loop.
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [] { QCoreApplication::exit(130); });
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

// The name in the password database for the real user id, else USER, else an empty string.
std::string LoginName() {
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_name != nullptr) {
        return pw->pw_name;
    }
    const char* user = std::getenv("USER");
    return user != nullptr ? user : "";
}

// False on Qt's platforms without a screen, where a message box would wait for a click that nobody
// can make.
bool Interactive() {
    return QGuiApplication::platformName() != "offscreen" &&
           QGuiApplication::platformName() != "minimal";
}

}  // namespace

int main(int argc, char** argv) {
    ui::CApplication app(argc, argv);
    QApplication::setApplicationName("confab-host");
    QGuiApplication::setDesktopFileName("confab-host");
    QApplication::setWindowIcon(QIcon(":/confab-host.png"));
    QuitOnSignals();

    std::vector<std::string> args;
    for (const QString& a : QCoreApplication::arguments().mid(1)) {
        args.push_back(a.toStdString());
    }
    std::string error;
    auto options = host::HostOptions::Parse(args, &error);
    if (!options) {
        std::cerr << "confab-host: " << error << "\n" << host::HostOptions::Usage();
        return host::ScriptRunner::kExitBadScript;
    }
    if (options->help) {
        std::cout << host::HostOptions::Usage();
        return 0;
    }
    if (options->version) {
        std::cout << "confab-host " << CONFAB_HOST_VERSION << "\n";
        return 0;
    }

    // The server: --server; else the control's own setting; else the last one logged in to.
    host::HostSettings settings = host::HostSettings::Load();
    // The variable is set before DefaultChatServer() is called and before the control is created.
    // The final 1 lets the choice replace a value already in the environment.
    if (auto chosen =
            settings.ServerForControl(options->server, host::HostSettings::ControlHasServer())) {
        ::setenv("CONFAB_SERVER", chosen->c_str(), 1);
    }
    const std::string server = DefaultChatServer();

    // A script is read and parsed whole before anything starts.
    std::optional<host::ScriptParser::Result> script;
    // For "-" no file is read and script stays empty, which later selects RunStdin().
    if (options->script && *options->script != "-") {
        std::ifstream in(*options->script, std::ios::binary);
        if (!in) {
            std::cerr << "confab-host: cannot read the script " << *options->script << "\n";
            return host::ScriptRunner::kExitBadScript;
        }
        std::stringstream text;
        text << in.rdbuf();
        script = host::ScriptParser::ParseText(text.str());
        // Prints every parse error before leaving, so that one run shows them all.
        for (const host::ScriptError& e : script->errors) {
            std::cerr << e.Describe() << "\n";
        }
        if (!script->errors.empty()) {
            return host::ScriptRunner::kExitBadScript;
        }
    }

    // Scripts answer every dialog, message box and menu themselves.
    std::optional<ui::CScriptedModalRunner> modal;
    // Emplaced before the control is created. As a local declared ahead of the control, page and
    // runner it is also destroyed after them, and the runner holds a reference to it.
    if (options->script) {
        modal.emplace();
    }

    auto control = host::HostedControl::Create(kProgId, &error);
    if (!control) {
        std::cerr << "confab-host: " << error << "\n";
        // A script run reports on standard error alone; a box here would block it.
        if (!options->script && Interactive()) {
            QMessageBox::critical(nullptr, "Confab", QString::fromStdString(error));
        }
        return kExitCannotStart;
    }
    const std::string user = options->user.value_or(LoginName());
    // A control without a UserName member is accepted, and a refused value is only reported:
    // neither stops the host. The name is UTF-8 here and goes to the control as CP949.
    if (const automation::MemberDesc* m = control->Member("UserName")) {
        try {
            control->Invoke(*m, automation::InvokeKind::PropertyPut,
                            {automation::Variant::Text(text::Utf8ToCp949(user))});
        } catch (const automation::DispatchError& e) {
            std::cerr << "confab-host: UserName: " << e.what() << "\n";
        }
    }

    auto page =
        std::make_unique<host::HostPage>(*control, server, host::HostSettings::ReconnectSecond());
    // Each dimension falls back by itself: a stored 1200 by 0 opens as 1200 by 680.
    page->resize(settings.width > 0 ? settings.width : kDefaultWidth,
                 settings.height > 0 ? settings.height : kDefaultHeight);
    page->show();

    // Ends the loop with the given code, after the screenshot if one was asked for. A screenshot
    // that cannot be written turns 0 into 1 but leaves another code, such as 2, as it is. It
    // captures main's locals by reference, so it must not be called after main has begun to take
    // them down.
    auto finish = [&](int code) {
        if (options->screenshot) {
            // Lets pending events, such as layout and paint, be handled before the page is
            // grabbed.
            QApplication::processEvents();
            if (!page->grab().save(QString::fromStdString(*options->screenshot), "PNG")) {
                std::cerr << "confab-host: cannot write the screenshot " << *options->screenshot
                          << "\n";
                code = code == 0 ? host::ScriptRunner::kExitFailed : code;
            }
        }
        QCoreApplication::exit(code);
    };

    std::unique_ptr<host::ScriptRunner> runner;
    int code = 0;
    if (options->script) {
        runner =
            std::make_unique<host::ScriptRunner>(*control, *page, *modal, std::cout, std::cerr);
        if (script) {
            // A script that fails the check never enters the event loop: code becomes 2, no
            // screenshot is taken, and control goes straight to the shutdown below.
            if (!runner->Check(script->commands)) {
                code = host::ScriptRunner::kExitBadScript;
            } else {
                runner->RunCommands(std::move(script->commands), finish);
            }
        } else {
            runner->RunStdin(finish);
        }
    } else if (options->screenshot) {
        // Deferred until the loop runs, because QCoreApplication::exit() has no effect before
        // that.
        QTimer::singleShot(0, [&] { finish(0); });
    } else {
        QTimer::singleShot(0, [&] { page->Login(); });
    }
    if (code == 0) {
        code = app.Run();
    }

    // Script and screenshot runs leave the user's stored window size and server alone.
    if (!options->script && !options->screenshot) {
        settings.width = page->width();
        settings.height = page->height();
        // Only a server that took a login: a mistyped address must not stick.
        if (page->State().loggedInOnce) {
            settings.lastServer = server;
        }
        settings.Save();
    }
    // The order matters. The runner goes first because it refers to both the control and the page.
    // The page shuts down while the control it was given still exists, and the page object itself
    // is destroyed only after the control is released.
    runner.reset();
    page->Shutdown();
    control.reset();
    page.reset();
    return code;
}
