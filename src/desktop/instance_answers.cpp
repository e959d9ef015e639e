#include "desktop/instance_answers.h"

#include <QGuiApplication>
#include <QWindow>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include <string>
#include <utility>

#ifdef Q_OS_WIN
#include <shobjidl.h>
#endif

namespace pomvee::desktop {

void applyProcessAppIdentity(std::string_view appId) {
#ifdef Q_OS_WIN
    const std::wstring id(appId.begin(), appId.end());  // the id is ASCII
    SetCurrentProcessExplicitAppUserModelID(id.c_str());
#else
    (void)appId;
#endif
}

void showInBackground(QWidget& window) {
    // The attribute reaches the native window only when that is made; one made
    // already reads the window property that the attribute would have set.
    constexpr const char* kProperty = "_q_showWithoutActivating";
    window.setAttribute(Qt::WA_ShowWithoutActivating, true);
    if (QWindow* handle = window.windowHandle()) handle->setProperty(kProperty, true);
    window.show();
    // Only this showing: a later one from the tray activates as usual.
    window.setAttribute(Qt::WA_ShowWithoutActivating, false);
    if (QWindow* handle = window.windowHandle()) handle->setProperty(kProperty, false);
}

void answerLaterStarts(InstanceGuard& guard, QWidget& window, std::function<void()> saveAndQuit) {
    guard.onRequest([&window, saveAndQuit = std::move(saveAndQuit)](InstanceRequest request) {
        switch (request) {
            case InstanceRequest::Quit:
                saveAndQuit();
                return;
            case InstanceRequest::ShowInBackground:
                if (!window.isVisible()) showInBackground(window);
                return;
            case InstanceRequest::Show:
                window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
                window.show();
                window.raise();
                window.activateWindow();
                return;
        }
    });
}

void saveWhenSessionEnds(std::function<void()> saveNow) {
#if QT_CONFIG(sessionmanager)
    // The session manager asks every program to save before the end (on
    // Windows, WM_QUERYENDSESSION: Qt asks once per round, whatever the number
    // of top-level windows). Every round saves: a shutdown another program
    // cancelled is followed by a real one, and the pet lived on in between.
    // The end itself (WM_ENDSESSION) quits the event loop, and the process is
    // ended soon after.
    QObject::connect(
        qGuiApp, &QGuiApplication::commitDataRequest, qGuiApp,
        [saveNow = std::move(saveNow)](QSessionManager&) { saveNow(); }, Qt::DirectConnection);
#else
    (void)saveNow;
#endif
}

}  // namespace pomvee::desktop
