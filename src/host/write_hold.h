#pragma once

// Reset Pet from the tray deletes the save at once, but the interface hears of
// it only when the event `pet-save-reset` reaches it through the event loop.
// Until then it may still send saves of the pet being discarded (the refresh
// when the window is shown, a tick, a press, or one sent just before the
// choice and still queued), and one that ran after the deletion would bring
// that pet back: on disk until the interface's own reset, and for good if the
// program ended first. So from the tray's deletion until the interface's own
// `reset_pet_save` runs, writes are held back: answered as done, never run.

#include <string>
#include <string_view>

#include "persist/command_channel.h"

namespace pomvee::host {

class WriteHold {
  public:
    // The tray has deleted the save files.
    void begin() { held_ = true; }
    bool held() const { return held_; }
    // Whether `command` may run now; the interface's reset ends the hold.
    bool admits(std::string_view command);

  private:
    bool held_ = false;
};

// The host's commands as they run, with the hold applied.
class HeldCommands final : public persist::CommandChannel {
  public:
    // Both must outlive this channel.
    HeldCommands(persist::CommandChannel& commands, WriteHold& hold)
        : commands_(commands), hold_(hold) {}

    void invoke(const std::string& name, const nlohmann::json& args,
                persist::ReplyHandler reply) override;

  private:
    persist::CommandChannel& commands_;
    WriteHold& hold_;
};

}  // namespace pomvee::host
