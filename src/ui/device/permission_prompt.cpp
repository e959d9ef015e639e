#include "ui/device/permission_prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdint>
#include <utility>

#include "ui/device/device_view.h"
#include "ui/kit/device_geometry.h"
#include "ui/kit/device_style.h"
#include "ui/kit/painting.h"

namespace pomvee::ui {
namespace {

constexpr int kCardWidth = 196;
constexpr int kCardHeight = 96;

QString hex(std::uint32_t rgb) {
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0'));
}

}  // namespace

DevicePermissionPrompt::DevicePermissionPrompt(DeviceView& device)
    : QWidget(&device), device_(device) {
    setObjectName(QStringLiteral("permissionPrompt"));
    setAccessibleName(QStringLiteral("Notifications"));
    setFixedSize(kCardWidth, kCardHeight);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral(
            "#permissionPrompt { background: %1; border: 2px solid %2; border-radius: 10px; }"
            "QLabel { color: %3; }"
            "QPushButton { background: %4; color: %3; border: 1px solid %5;"
            " border-radius: 6px; padding: 3px 10px; }")
            .arg(hex(style::kCardFace), hex(style::kCardRim), hex(style::kMenuInk),
                 hex(style::kCardButton), hex(style::kCardButtonRim)));

    auto* question =
        new QLabel(QStringLiteral("Show desktop notifications when the pet needs you?"));
    question->setTextFormat(Qt::PlainText);
    question->setWordWrap(true);
    question->setAlignment(Qt::AlignCenter);
    question->setFont(style::font(style::kPromptQuestion));
    allow_ = new QPushButton(QStringLiteral("Allow"));
    deny_ = new QPushButton(QStringLiteral("Deny"));
    for (QPushButton* button : {allow_, deny_}) button->setFont(style::font(style::kPromptButton));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(allow_);
    buttons->addWidget(deny_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addWidget(question);
    layout->addLayout(buttons);

    connect(allow_, &QPushButton::clicked, this,
            [this] { answerWith(NotificationPermission::Granted); });
    connect(deny_, &QPushButton::clicked, this,
            [this] { answerWith(NotificationPermission::Denied); });
    hide();
}

void DevicePermissionPrompt::ask(PermissionAnswer answer) {
    pending_ = std::move(answer);
    const QPoint screenCentre =
        device_.shellOrigin() + device_geometry::kScreen.center() + QPoint(1, 1);
    move(screenCentre - QPoint(width() / 2, height() / 2));
    show();
    raise();
}

void DevicePermissionPrompt::answerWith(NotificationPermission permission) {
    hide();
    if (auto answer = std::exchange(pending_, {})) answer(permission);
}

}  // namespace pomvee::ui
