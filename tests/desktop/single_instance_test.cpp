#include "desktop/single_instance.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <future>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "qt_app_test.h"

namespace pomvee::desktop {
namespace {

using namespace std::chrono_literals;
using Outcome = InstanceClaim::Outcome;

TEST(StartArguments, TheProgramsOptionsChooseTheRequest) {
    const struct {
        QStringList arguments;
        InstanceRequest request;
    } cases[] = {
        {{"pomvee"}, InstanceRequest::Show},
        {{"pomvee", "--background"}, InstanceRequest::ShowInBackground},
        {{"pomvee", "--quit"}, InstanceRequest::Quit},
        // An installer's quit must never show a window, whatever comes with it.
        {{"pomvee", "--background", "--quit"}, InstanceRequest::Quit},
        {{"pomvee", "--unknown"}, InstanceRequest::Show},
        // The program's own path is not an option.
        {{"--quit"}, InstanceRequest::Show},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(requestFromArguments(c.arguments), c.request)
            << c.arguments.join(' ').toStdString();
    }
}

#ifndef _WIN32

class LockInstanceTest : public QtAppTest {
  protected:
    InstanceClaim claim(InstanceRequest request, InstanceLimits limits = {}) {
        return claimInstanceWithLock(folder(), "com.example.app", request, limits);
    }
    // A later start in another thread while this one runs the event loop, as
    // two processes would.
    InstanceClaim claimFromElsewhere(InstanceRequest request, InstanceLimits limits = {}) {
        auto later = std::async(std::launch::async, [&] { return claim(request, limits); });
        while (later.wait_for(0ms) != std::future_status::ready) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return later.get();
    }
    // Runs the event loop until `done` or a few seconds have passed.
    template <typename Done>
    bool runUntil(Done done) {
        for (int i = 0; i < 300 && !done(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return done();
    }
    std::string folder() const { return dir_.path().toStdString(); }

    QTemporaryDir dir_;
};

TEST_F(LockInstanceTest, LaterStartsHandTheirRequestsToTheFirst) {
    InstanceClaim first = claim(InstanceRequest::Show);
    ASSERT_EQ(first.outcome, Outcome::First) << first.detail;
    std::vector<InstanceRequest> got;
    first.guard->onRequest([&](InstanceRequest r) { got.push_back(r); });

    for (InstanceRequest request : {InstanceRequest::Show, InstanceRequest::ShowInBackground}) {
        const InstanceClaim later = claimFromElsewhere(request);
        EXPECT_EQ(later.outcome, Outcome::HandedOver) << later.detail;
        EXPECT_EQ(later.guard, nullptr);
        EXPECT_EQ(exitCodeOf(later), 0);
    }
    ASSERT_TRUE(runUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (std::vector{InstanceRequest::Show, InstanceRequest::ShowInBackground}));

    // Another program's place in the same folder is its own.
    const InstanceClaim other =
        claimInstanceWithLock(folder(), "com.example.other", InstanceRequest::Show);
    EXPECT_EQ(other.outcome, Outcome::First) << other.detail;
}

TEST_F(LockInstanceTest, RequestsBeforeTheHandlerWaitForIt) {
    InstanceClaim first = claim(InstanceRequest::Show);
    ASSERT_EQ(first.outcome, Outcome::First);
    EXPECT_EQ(claimFromElsewhere(InstanceRequest::Show).outcome, Outcome::HandedOver);
    runUntil([] { return false; });  // the request arrives with nobody to take it
    std::vector<InstanceRequest> got;
    first.guard->onRequest([&](InstanceRequest r) { got.push_back(r); });
    EXPECT_EQ(got, std::vector{InstanceRequest::Show});
}

TEST_F(LockInstanceTest, QuitWaitsForTheEndAndFindsNothingWhenNoneRuns) {
    EXPECT_EQ(claim(InstanceRequest::Quit).outcome, Outcome::NotRunning);

    // The quit request took no place: the next start is the first.
    InstanceClaim first = claim(InstanceRequest::Show);
    ASSERT_EQ(first.outcome, Outcome::First) << first.detail;
    first.guard->onRequest([&](InstanceRequest r) {
        // The program ends, after the request has been handled.
        if (r == InstanceRequest::Quit) {
            QMetaObject::invokeMethod(
                qApp, [&] { first.guard.reset(); }, Qt::QueuedConnection);
        }
    });
    const InstanceClaim quit = claimFromElsewhere(InstanceRequest::Quit);
    EXPECT_EQ(quit.outcome, Outcome::HandedOver) << quit.detail;
    EXPECT_EQ(first.guard, nullptr);
    EXPECT_EQ(claim(InstanceRequest::Show).outcome, Outcome::First);
}

TEST_F(LockInstanceTest, AQuitThatIsTakenButNotCarriedOutRunsOutOfTime) {
    InstanceClaim first = claim(InstanceRequest::Show);
    ASSERT_EQ(first.outcome, Outcome::First);
    first.guard->onRequest([](InstanceRequest) {});  // hears it, never ends
    const InstanceClaim quit = claimFromElsewhere(InstanceRequest::Quit, {2000ms, 300ms});
    EXPECT_EQ(quit.outcome, Outcome::DidNotEnd);
    EXPECT_EQ(exitCodeOf(quit), 1);
}

TEST_F(LockInstanceTest, AHolderThatDoesNotAnswerIsReportedNotJoined) {
    InstanceClaim first = claim(InstanceRequest::Show);
    ASSERT_EQ(first.outcome, Outcome::First);
    // This thread does not run its event loop meanwhile: the holder hangs.
    const InstanceClaim later = claim(InstanceRequest::Show, {300ms, 300ms});
    EXPECT_EQ(later.outcome, Outcome::NoAnswer);
    EXPECT_EQ(later.guard, nullptr);
    EXPECT_EQ(exitCodeOf(later), 1);
    EXPECT_NE(noAnswerReason().find("does not answer"), std::string::npos);
}

TEST_F(LockInstanceTest, WhatADeadHolderLeftDoesNotStopTheNextStart) {
    const std::string lock = folder() + "/com.example.app.lock";
    const std::string socketPath = folder() + "/com.example.app.socket";
    // A holder killed with -9: its lock file and its socket file stay behind.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0600);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 ||
            ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 1) != 0) {
            _exit(1);
        }
        for (;;) pause();
    }
    // Held while the child lives.
    for (int i = 0; i < 200 && access(socketPath.c_str(), F_OK) != 0; ++i) usleep(10000);
    EXPECT_EQ(claim(InstanceRequest::Show, {300ms, 300ms}).outcome, Outcome::NoAnswer);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_EQ(access(socketPath.c_str(), F_OK), 0);

    InstanceClaim next = claim(InstanceRequest::Show);
    ASSERT_EQ(next.outcome, Outcome::First) << next.detail;
    std::vector<InstanceRequest> got;
    next.guard->onRequest([&](InstanceRequest r) { got.push_back(r); });
    EXPECT_EQ(claimFromElsewhere(InstanceRequest::Show).outcome, Outcome::HandedOver);
    EXPECT_TRUE(runUntil([&] { return !got.empty(); }));
}

#endif

}  // namespace
}  // namespace pomvee::desktop
