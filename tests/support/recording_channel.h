#pragma once

// The tests' one double of the command channel: it records every call, name
// and arguments, and answers it with what `answer` gives, at once or, while
// replies are held, when the test releases them or answers them itself.

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "persist/command_channel.h"

namespace pomvee::test_support {

class RecordingChannel final : public persist::CommandChannel {
  public:
    struct Call {
        std::string name;
        nlohmann::json args;
    };
    struct Held {
        persist::ReplyHandler reply;
        persist::CommandReply answer;
    };
    using Answer =
        std::function<persist::CommandReply(const std::string& name, const nlohmann::json& args)>;

    // By default every call succeeds with no result.
    explicit RecordingChannel(Answer answer = {}) : answer_(std::move(answer)) {}

    std::vector<Call> calls;
    std::function<void(const Call&)> onCall;  // e.g. to write into a test's shared log
    bool holdReplies = false;
    std::deque<Held> held;

    void invoke(const std::string& name, const nlohmann::json& args,
                persist::ReplyHandler reply) override {
        calls.push_back({name, args});
        if (onCall) onCall(calls.back());
        persist::CommandReply answer =
            answer_ ? answer_(name, args) : persist::CommandReply::success();
        if (holdReplies) {
            held.push_back({std::move(reply), std::move(answer)});
            return;
        }
        reply(std::move(answer));
    }

    // Answers the held calls in their order, each with its own answer.
    void releaseAll() {
        while (!held.empty()) {
            Held next = std::move(held.front());
            held.pop_front();
            next.reply(std::move(next.answer));
        }
    }

    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const Call& call : calls) result.push_back(call.name);
        return result;
    }

  private:
    Answer answer_;
};

}  // namespace pomvee::test_support
