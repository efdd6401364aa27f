#include "core/memory/BackgroundAnalyzer.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"

#include <algorithm>
#include <mutex>

namespace BackgroundAnalyzer {
namespace {

// clang-format off
/// Whole names of processes or executables.
constexpr std::string_view essentialTools[] = {
    "tmux", "screen", "ssh-agent", "gpg-agent", "keyboxd", "dirmngr", "scdaemon", "emacs", "mosh-server", "syncthing",
    "tailscaled", "zellij", "ssh", "autossh", "limactl", "ngrok", "itermserver", "dtach", "abduco",
    "wezterm-mux-server", "dvtm", "shpool", "tmate", "etserver", "byobu", "mutagen", "pinentry", "pinentry-mac",
};

/// Found anywhere in a name once both are squashed.
constexpr std::string_view essentialWords[] = {
    // Input devices and displays
    "org.pqrs", "karabiner", "logitech", "logioptions", "razer", "displaylink", "wacom", "elgato", "steelseries",
    "corsair", "huion", "xp-pen", "kensington", "3dconnexion", "keyboard", "mouse", "trackpad", "input method",
    "betterdisplay", "monitorcontrol", "lunar", "luna display", "astropad", "duet display", "switchresx", "linearmouse",
    "steermouse", "usb overdrive", "scroll reverser", "sensible side buttons",
    // Audio and cameras
    "rogue amoeba", "acexpress", "audio hijack", "soundsource", "blackhole", "existential audio", "soundflower",
    "eqmac", "background music", "boom 3d", "krisp", "reincubate",
    // Printers and scanners
    "printer", "hp device", "epson", "scansnap",
    // VPNs and tunnels
    "vpn", "tunnel", "tailscale", "wireguard", "mullvad", "globalprotect", "cisco", "anyconnect", "zscaler",
    "tunnelblick", "zerotier", "netbird", "twingate", "cloudflared", "cloudflare warp", "surfshark", "windscribe",
    "pulse secure", "ivanti", "fortinet", "forticlient", "sonicwall", "netextender", "viscosity", "pritunl",
    "private internet access", "hotspot shield", "cyberghost",
    // Security and device management
    "security", "endpoint", "defender", "antivirus", "antimalware", "malware", "firewall", "little snitch", "obdev",
    "lulu", "objective-see", "blockblock", "oversight", "radio silence", "sophos", "crowdstrike", "falcon", "sentinel",
    "carbon black", "jamf", "kandji", "mosyle", "intune", "company portal", "addigy", "airwatch", "workspace one",
    "hexnode", "jumpcloud", "mdm", "munki", "managed software", "manageengine", "kaspersky", "bitdefender", "avast",
    "norton", "symantec", "mcafee", "trend micro", "webroot", "intego", "cylance", "trellix", "tanium", "qualys",
    "rapid7", "huntress", "netskope", "forcepoint", "osquery", "wdav", "clamxav",
    // Passwords and security keys
    "1password", "agilebits", "bitwarden", "keepassxc", "dashlane", "lastpass", "enpass", "nordpass", "yubico",
    "yubikey", "smart card", "gpgtools", "pinentry",
    // Sync, backup and file systems
    "sync", "drive", "backup", "file provider", "dropbox", "nextcloud", "owncloud", "pcloud", "synology", "proton",
    "seafile", "tresorit", "spideroak", "backblaze", "crashplan", "carbonite", "arqagent", "bombich",
    "carbon copy cloner", "superduper", "maestral", "mountain duck", "cloudmounter", "rclone", "sshfs", "macfuse",
    "osxfuse", "fuse-t",
    // Window and menu-bar utilities
    "bartender", "hammerspoon", "rectangle", "magnet", "alfred", "raycast", "bettertouchtool", "hegenberg", "stairways",
    "alttab", "skhd", "yabai", "amphetamine", "aldente", "apphousekitchen", "istat menus", "bjango", "exelban",
    "caffeine",
    // Containers
    "colima", "lima-vm", "orbstack", "podman",
    // Remote desktops and terminals
    "teamviewer", "anydesk", "splashtop", "rustdesk", "jump desktop", "parsec", "screens connect",
    "chrome remote desktop", "remoting", "itermserver",
};

/// Found anywhere in a name as it is written.
constexpr std::string_view identifierFragments[] = {
    "logi.", "f.lux", "herf.flux", "box.desktop", "com.box.", "com.hp.", "com.eset.", "com.brother.", "com.epson.",
    "com.canon.", "com.google.santa", "com.northpolesec.santa", "com.haystacksoftware.arq",
};
constexpr std::string_view pathFragments[] = {
    "/library/printers/", "/library/audio/", "/library/image capture/", "/library/coremediaio/",
    "/library/input methods/", "/library/filesystems/", "/library/extensions/", ".appex/", ".systemextension/",
};
// clang-format on

constexpr std::string_view foldersOfUsers[] = {"/Users/", "/home/", "/var/home/"};

std::string_view withoutUserFolder(std::string_view name) {
    for (const std::string_view users : foldersOfUsers) {
        const auto end = name.starts_with(users) ? name.find('/', users.size()) : name.npos;
        if (end != name.npos) return name.substr(end);
    }
    return name;
}

bool holdsAny(std::string_view text, const auto& parts) {
    return std::ranges::any_of(parts, [&](std::string_view part) { return text.contains(part); });
}

/// Every sample asks about the same names again, and each answer takes two hundred searches.
class NameTest {
public:
    bool passes(const std::string& name) {
        if (const auto answer = remembered(name)) return *answer;
        const std::string lower = Unicode::lowercased(withoutUserFolder(name));
        const bool answer = holdsAny(squashed(lower), squashedWords_) || holdsAny(lower, identifierFragments) ||
                            holdsAny(lower, pathFragments);
        const std::scoped_lock guard(lock_);
        if (known_.size() >= mostNames) known_.clear();
        return known_[name] = answer;
    }

private:
    static constexpr std::size_t mostNames = 20'001;

    std::optional<bool> remembered(const std::string& name) {
        const std::scoped_lock guard(lock_);
        const bool* answer = lookUp(known_, name);
        return answer ? std::optional(*answer) : std::nullopt;
    }

    const std::vector<std::string> squashedWords_ = mapped(essentialWords, squashed);
    std::mutex lock_;
    StringMap<bool> known_;
};

/// Also with a version behind it, as in "emacs-29.1".
bool isEssentialTool(std::string_view name) {
    const std::string lower = Unicode::lowercased(name);
    if (contains(essentialTools, lower)) return true;
    const auto dash = lower.rfind('-');
    return dash != lower.npos && dash + 1 < lower.size() &&
           Unicode::isNumber(Strings::firstCodePoint(lower.substr(dash + 1)).value) &&
           contains(essentialTools, lower.substr(0, dash));
}

bool isEssentialProcess(const ProcessMemory& process) {
    return process.role == ProcessRole::kept || namesSomethingEssential(process.path) ||
           (!process.executableIsGone && isEssentialTool(process.name)) ||
           isEssentialTool(Path::lastComponent(process.path));
}

} // namespace

bool namesSomethingEssential(const std::string& name) {
    // Never destroyed: a sample may still be asking on another thread while the program exits.
    static NameTest& test = *new NameTest;
    return test.passes(name);
}

bool isEssential(const MemoryConsumer& consumer, const std::vector<std::string>& labels) {
    const ProcessMemory* root = consumer.root();
    const bool namesItself = root && root->executableIsGone;
    return std::ranges::any_of(consumer.processes, isEssentialProcess) ||
           (!namesItself && namesSomethingEssential(consumer.name)) ||
           (consumer.appPath && namesSomethingEssential(*consumer.appPath)) ||
           std::ranges::any_of(labels, namesSomethingEssential) ||
           std::ranges::any_of(consumer.bundleIDs, namesSomethingEssential);
}

} // namespace BackgroundAnalyzer
