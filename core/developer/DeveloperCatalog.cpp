#include "core/developer/DeveloperCatalog.h"

#include "core/developer/ReleaseOutputs.h"

namespace DeveloperCatalog {
namespace {

using Naming = CatalogEntry::Naming;

std::optional<CatalogEntry::Caveat> inspectDerivedData(const FileTree& tree, NodeId folder, const std::string&,
                                                       std::stop_token stop) {
    return ReleaseOutputs::find(tree, folder, {}, stop)
        .caveat("Xcode build files", "Xcode recreates them on the next build.",
                "Xcode recreates the rest on the next build.");
}

/// The cache folders that every editor of the VS Code family keeps in `folder`, followed by `others`.
std::vector<std::string> editorCaches(const std::string& folder, const std::vector<std::string>& others = {}) {
    std::vector<std::string> paths;
    for (const char* name : {"Cache", "CachedData", "CachedExtensionVSIXs", "Code Cache", "GPUCache", "logs"})
        paths.push_back(folder + name);
    paths.insert(paths.end(), others.begin(), others.end());
    return paths;
}

} // namespace

const std::vector<CatalogEntry>& entries() {
    static const std::vector<CatalogEntry> rows = [] {
        std::vector<CatalogEntry> all;
        for (const auto list : {packageCaches, xcode, containers, aiModels, editors})
            all.insert(all.end(), list().begin(), list().end());
        return all;
    }();
    return rows;
}

const std::vector<CatalogEntry>& xcode() {
    static const std::vector<CatalogEntry> rows = {
        {.id = "derived-data",
         .group = "xcode",
         .title = "Xcode build files (DerivedData)",
         .paths = {"~/Library/Developer/Xcode/DerivedData/*"},
         .tier = Tier::safe,
         .explanation = "Files Xcode creates while building: compiled code, indexes and logs. Recreated on the next "
                        "build (the first build is slower).",
         .bundleIDs = {"com.apple.dt.Xcode"},
         .naming = Naming::derivedData,
         .inspect = inspectDerivedData},
        {.id = "xcode-caches",
         .group = "xcode",
         .title = "Xcode caches",
         .paths = {"~/Library/Caches/com.apple.dt.Xcode"},
         .tier = Tier::safe,
         .explanation = "Caches Xcode rebuilds automatically.",
         .bundleIDs = {"com.apple.dt.Xcode"}},
        {.id = "xcode-previews",
         .group = "xcode",
         .title = "SwiftUI preview devices",
         .paths = {"~/Library/Developer/Xcode/UserData/Previews"},
         .tier = Tier::safe,
         .explanation = "Simulators Xcode created for SwiftUI previews. Recreated when you use previews again.",
         .bundleIDs = {"com.apple.dt.Xcode"}},
        {.id = "xcode-docs",
         .group = "xcode",
         .title = "Documentation cache",
         .paths = {"~/Library/Developer/Xcode/DocumentationCache"},
         .tier = Tier::safe,
         .explanation = "Downloaded developer documentation. Downloaded again when you open the docs.",
         .bundleIDs = {"com.apple.dt.Xcode"}},
        {.id = "device-support",
         .group = "xcode",
         .title = "Device support files",
         .paths = {"~/Library/Developer/Xcode/iOS DeviceSupport/*", "~/Library/Developer/Xcode/watchOS DeviceSupport/*",
                   "~/Library/Developer/Xcode/tvOS DeviceSupport/*",
                   "~/Library/Developer/Xcode/visionOS DeviceSupport/*",
                   "~/Library/Developer/Xcode/xrOS DeviceSupport/*"},
         .tier = Tier::safe,
         .explanation =
             "Debug symbols Xcode copied from devices you connected. Copied again the next time that device connects.",
         .bundleIDs = {"com.apple.dt.Xcode"},
         .naming = Naming::deviceSupport,
         .keepNewest = true},
        {.id = "archives",
         .group = "xcode",
         .title = "App archives",
         .paths = {"~/Library/Developer/Xcode/Archives/*"},
         .tier = Tier::review,
         .explanation = "Builds you archived for distribution. Keep the ones you may need to read crash reports of "
                        "released versions.",
         .bundleIDs = {"com.apple.dt.Xcode"},
         .recommended = false,
         .naming = Naming::prefix,
         .titlePrefix = "Archived "},
        {.id = "simulator-caches",
         .group = "xcode",
         .title = "Simulator caches",
         .paths = {"~/Library/Developer/CoreSimulator/Caches"},
         .tier = Tier::safe,
         .explanation = "Caches the iOS Simulator rebuilds automatically.",
         .bundleIDs = {"com.apple.iphonesimulator"}},
        {.id = "playground-devices",
         .group = "xcode",
         .title = "Playground simulators",
         .paths = {"~/Library/Developer/XCPGDevices"},
         .tier = Tier::safe,
         .explanation = "Simulators created for Swift Playgrounds in Xcode.",
         .bundleIDs = {"com.apple.dt.Xcode"}},
        {.id = "simulator-devices",
         .group = "xcode",
         .title = "Simulator devices",
         .paths = {"~/Library/Developer/CoreSimulator/Devices"},
         .tier = Tier::manual,
         .explanation = "Simulated iPhones and iPads with their apps and data. Remove devices you no longer use in "
                        "Xcode → Window → Devices and Simulators, or delete all devices for simulator versions that "
                        "are no longer installed with the command.",
         .command = "xcrun simctl delete unavailable",
         .bundleIDs = {"com.apple.iphonesimulator", "com.apple.dt.Xcode"}},
        {.id = "simulator-runtimes",
         .group = "xcode",
         .title = "Simulator runtimes",
         .paths = {"/System/Library/AssetsV2/com_apple_MobileAsset_iOSSimulatorRuntime",
                   "/System/Library/AssetsV2/com_apple_MobileAsset_watchOSSimulatorRuntime",
                   "/System/Library/AssetsV2/com_apple_MobileAsset_appleTVOSSimulatorRuntime",
                   "/System/Library/AssetsV2/com_apple_MobileAsset_xrOSSimulatorRuntime",
                   "/Library/Developer/CoreSimulator/Images", "/Library/Developer/CoreSimulator/Profiles/Runtimes"},
         .tier = Tier::manual,
         .explanation =
             "Copies of iOS, watchOS, tvOS and visionOS used by the Simulator — several GB each. Remove the versions "
             "you don't need in Xcode → Settings → Components (Platforms), or list them with the command.",
         .command = "xcrun simctl runtime list"},
    };
    return rows;
}

const std::vector<CatalogEntry>& containers() {
    static const std::vector<CatalogEntry> rows = {
        {.id = "docker",
         .group = "containers",
         .title = "Docker Desktop disk",
         .paths = {"~/Library/Containers/com.docker.docker/Data/vms/0/data/Docker.raw",
                   "~/Library/Containers/com.docker.docker/Data/vms/0/data/Docker.qcow2"},
         .tier = Tier::manual,
         .explanation = "Docker's virtual disk holding all images, containers, volumes and build cache. Free space "
                        "with the command, or in Docker Desktop → Troubleshoot → Clean / Purge data.",
         .command = "docker system prune --all",
         .bundleIDs = {"com.docker.docker"}},
        {.id = "colima",
         .group = "containers",
         .title = "Colima & Lima virtual machines",
         .paths = {"~/.colima", "~/.lima"},
         .tier = Tier::review,
         .explanation =
             "Virtual machines used by Colima or Lima to run containers. Your container images and volumes (databases, "
             "for example) live inside them. `colima delete` removes Colima's default machine with everything in it.",
         .command = "colima delete",
         .recommended = false},
        {.id = "minikube",
         .group = "containers",
         .title = "Minikube",
         .paths = {"~/.minikube"},
         .tier = Tier::review,
         .explanation = "Minikube's Kubernetes clusters and the images it downloaded. The command deletes every "
                        "cluster and the whole .minikube folder, cache included.",
         .command = "minikube delete --all --purge",
         .recommended = false},
        {.id = "vagrant",
         .group = "containers",
         .title = "Vagrant boxes",
         .paths = {"~/.vagrant.d/boxes/*"},
         .tier = Tier::review,
         .explanation = "Base images for Vagrant machines. Downloaded again when a Vagrantfile needs them.",
         .command = "vagrant box prune",
         .recommended = false,
         .naming = Naming::vagrant},
        {.id = "avd",
         .group = "containers",
         .title = "Android emulators",
         .paths = {"~/.android/avd/*"},
         .tier = Tier::review,
         .explanation =
             "Android Virtual Devices with their data. You can also remove them in Android Studio's Device Manager.",
         .bundleIDs = {"com.google.android.studio"},
         .recommended = false,
         .naming = Naming::stripExtension,
         .childExtension = "avd"},
        {.id = "parallels",
         .group = "containers",
         .title = "Parallels virtual machines",
         .paths = {"~/Parallels/*"},
         .tier = Tier::review,
         .explanation = "Virtual machines, including everything installed inside them.",
         .bundleIDs = {"com.parallels.desktop.console"},
         .recommended = false,
         .naming = Naming::stripExtension,
         .childExtension = "pvm"},
        {.id = "utm",
         .group = "containers",
         .title = "UTM virtual machines",
         .paths = {"~/Library/Containers/com.utmapp.UTM/Data/Documents/*"},
         .tier = Tier::review,
         .explanation = "Virtual machines, including everything installed inside them.",
         .bundleIDs = {"com.utmapp.UTM"},
         .recommended = false,
         .naming = Naming::stripExtension,
         .childExtension = "utm"},
        {.id = "vmware",
         .group = "containers",
         .title = "VMware virtual machines",
         .paths = {"~/Virtual Machines.localized/*"},
         .tier = Tier::review,
         .explanation = "Virtual machines, including everything installed inside them.",
         .bundleIDs = {"com.vmware.fusion"},
         .recommended = false,
         .naming = Naming::stripExtension,
         .childExtension = "vmwarevm"},
        {.id = "virtualbox",
         .group = "containers",
         .title = "VirtualBox virtual machines",
         .paths = {"~/VirtualBox VMs/*"},
         .tier = Tier::review,
         .explanation = "Virtual machines, including everything installed inside them.",
         .bundleIDs = {"org.virtualbox.app.VirtualBox"},
         .recommended = false},
    };
    return rows;
}

const std::vector<CatalogEntry>& aiModels() {
    static const std::vector<CatalogEntry> rows = {
        {.id = "huggingface",
         .group = "ai",
         .title = "Hugging Face models",
         .paths = {"~/.cache/huggingface/hub/*"},
         .tier = Tier::review,
         .explanation = "Models and datasets downloaded by Hugging Face libraries (transformers, diffusers…). "
                        "Downloaded again the next time code asks for them.",
         .recommended = false,
         .naming = Naming::huggingFace},
        {.id = "huggingface-datasets",
         .group = "ai",
         .title = "Hugging Face datasets cache",
         .paths = {"~/.cache/huggingface/datasets"},
         .tier = Tier::review,
         .explanation = "Datasets prepared by the datasets library.",
         .recommended = false},
        {.id = "ollama",
         .group = "ai",
         .title = "Ollama models",
         .paths = {"~/.ollama/models"},
         .tier = Tier::manual,
         .explanation =
             "Models downloaded by Ollama. See them with `ollama list` and remove one with `ollama rm <name>`.",
         .command = "ollama list",
         .bundleIDs = {"com.electron.ollama"}},
        {.id = "lmstudio",
         .group = "ai",
         .title = "LM Studio models",
         .paths = {"~/.lmstudio/models/*", "~/.cache/lm-studio/models/*"},
         .tier = Tier::review,
         .explanation = "Models in LM Studio, grouped by publisher. Downloaded ones can be downloaded again, but "
                        "models you imported were moved into this folder, so it may hold your only copy. You can also "
                        "delete them in LM Studio's My Models.",
         .bundleIDs = {"ai.elementlabs.lmstudio"},
         .recommended = false},
        {.id = "torch",
         .group = "ai",
         .title = "PyTorch Hub cache",
         .paths = {"~/.cache/torch"},
         .tier = Tier::review,
         .explanation = "Models downloaded by PyTorch Hub and torchvision.",
         .recommended = false},
        {.id = "whisper",
         .group = "ai",
         .title = "Whisper models",
         .paths = {"~/.cache/whisper"},
         .tier = Tier::review,
         .explanation = "Speech-recognition models downloaded by OpenAI Whisper.",
         .recommended = false},
    };
    return rows;
}

const std::vector<CatalogEntry>& editors() {
    static const std::vector<CatalogEntry> rows = {
        {.id = "vscode-cache",
         .group = "editors",
         .title = "VS Code caches",
         .paths = editorCaches("~/Library/Application Support/Code/", {"~/Library/Caches/com.microsoft.VSCode.ShipIt"}),
         .tier = Tier::safe,
         .explanation = "Caches, logs and downloaded updates. VS Code recreates them.",
         .bundleIDs = {"com.microsoft.VSCode"}},
        {.id = "vscode-workspaces",
         .group = "editors",
         .title = "VS Code workspace data",
         .paths = {"~/Library/Application Support/Code/User/workspaceStorage"},
         .tier = Tier::review,
         .explanation =
             "Per-project state such as search indexes, extension data and AI chat history (Copilot chats), including "
             "projects you deleted long ago. Open projects recreate their indexes, but the chats are gone for good.",
         .bundleIDs = {"com.microsoft.VSCode"},
         .recommended = false},
        {.id = "cursor-cache",
         .group = "editors",
         .title = "Cursor caches",
         .paths = editorCaches("~/Library/Application Support/Cursor/"),
         .tier = Tier::safe,
         .explanation = "Caches and logs. Cursor recreates them.",
         .bundleIDs = {"com.todesktop.230313mzl4w4u92"}},
        {.id = "cursor-workspaces",
         .group = "editors",
         .title = "Cursor workspace data",
         .paths = {"~/Library/Application Support/Cursor/User/workspaceStorage"},
         .tier = Tier::review,
         .explanation = "Per-project state, including the AI chat history of each project and projects you deleted "
                        "long ago. Removing it deletes those chats for good.",
         .bundleIDs = {"com.todesktop.230313mzl4w4u92"},
         .recommended = false},
    };
    return rows;
}

} // namespace DeveloperCatalog
