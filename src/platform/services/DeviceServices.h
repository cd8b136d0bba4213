// What the game asks of the device beyond its scene: the share sheet, opening a link, quitting.
// On the desktop a share copies its text to the clipboard and a link opens with xdg-open,
// started by exec with the link as its one argument, never through a shell. Headless: logged only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wb {

class Engine;

class DeviceServices {
 public:
  // The engine's device services, or nullptr when none were installed.
  static DeviceServices* current();

  // `headless`: log what would happen, start nothing, touch no clipboard.
  explicit DeviceServices(bool headless = true);

  // Logs "share: <title> | <text>" and, when a window's video subsystem is up, puts the text on
  // the clipboard (the desktop's stand-in for a phone's share sheet).
  void share(std::string_view title, std::string_view text);

  // Opens an http, https or store (market://) link in the desktop's handler. Anything else is
  // refused with a log line. Returns whether the link was accepted (and, when not headless,
  // whether its opener could be started).
  bool openLink(std::string_view url);
  // Whether a link may be opened at all; `why` says why not.
  static bool linkAllowed(std::string_view url, std::string* why = nullptr);

  // Asks the running engine to stop after this frame.
  void quit();

  // The program links are opened with: a name looked up in PATH, or a path ("xdg-open").
  void setOpener(std::string program) { opener_ = std::move(program); }

  const std::vector<std::string>& openedLinks() const { return links_; }
  struct Shared {
    std::string title, text;
  };
  const std::vector<Shared>& shares() const { return shares_; }

 private:
  bool launch(const std::string& url);
  bool headless_;
  std::string opener_ = "xdg-open";
  std::vector<std::string> links_;
  std::vector<Shared> shares_;
};

// Shortcuts for game code. Without installed services they only log.
namespace device {
void share(std::string_view title, std::string_view text);
bool openLink(std::string_view url);
void quit();
}  // namespace device

}  // namespace wb
