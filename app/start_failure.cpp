#include "app/start_failure.h"

#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

#include "app/identity.h"

namespace pomvee::app {

std::string startFailureLine(const std::string& reason) {
    return "failed to run pomvee: " + reason;
}

std::unique_ptr<QMessageBox> startFailureDialog(const std::string& reason, bool trayMissing) {
    auto box = std::make_unique<QMessageBox>();
    box->setIcon(QMessageBox::Critical);
    box->setWindowTitle(fromLatin1(identity::kProductName));
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromStdString(startFailureLine(reason)));
    if (trayMissing) {
        box->setInformativeText(
            QStringLiteral("Pomvee lives in the system tray, and this desktop has none. "
                           "pomvee-standalone runs without a tray: start \"Pomvee (without tray)\" "
                           "from the applications menu, or run pomvee-standalone."));
    }
    // One button that is both the default (Enter) and the escape button (Escape).
    QPushButton* close = box->addButton(QMessageBox::Close);
    box->setDefaultButton(close);
    box->setEscapeButton(close);
    return box;
}

int reportStartFailure(const std::string& reason, bool trayMissing) {
    // C's stderr, not an iostream: see later_start.cpp.
    std::fprintf(stderr, "%s\n", startFailureLine(reason).c_str());
    std::fflush(stderr);
    startFailureDialog(reason, trayMissing)->exec();
    return 1;
}

}  // namespace pomvee::app
