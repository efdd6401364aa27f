#include "core/developer/ArtifactRule.h"

#include "platform/base/Collections.h"
#include "platform/base/Strings.h"

namespace {

bool holds(const ArtifactRule& rule, const FileTree& tree, NodeId folder, NodeId parent) {
    if (rule.inside) return tree.child(folder, *rule.inside).has_value();
    if (rule.markerExtension)
        return std::ranges::any_of(tree.childRange(parent), [&](NodeId sibling) {
            const auto stem = Strings::beforeSuffix(tree.nameBytes(sibling), *rule.markerExtension);
            return stem && stem->ends_with('.') && !tree.isRemoved(sibling);
        });
    return std::ranges::any_of(rule.markers,
                               [&](std::string_view marker) { return tree.child(parent, marker).has_value(); });
}

} // namespace

const std::vector<ArtifactRule>& ArtifactRule::all() {
    static const std::vector<ArtifactRule> rules = {
        {.names = {"node_modules"}, .markers = {"package.json"}, .label = "Node.js packages", .restore = "npm install"},
        {.names = {".next"}, .markers = {"package.json"}, .label = "Next.js build", .restore = "next build"},
        {.names = {".nuxt", ".output"},
         .markers = {"nuxt.config.ts", "nuxt.config.js", "nuxt.config.mjs", "nitro.config.ts", "nitro.config.js"},
         .label = "Nuxt / Nitro build",
         .restore = "npm run build"},
        {.names = {".svelte-kit"},
         .markers = {"svelte.config.js", "svelte.config.ts"},
         .label = "SvelteKit build",
         .restore = "npm run build"},
        {.names = {".turbo", ".parcel-cache", ".angular", ".expo", ".docusaurus", ".astro"},
         .markers = {"package.json"},
         .label = "Build cache",
         .restore = "rebuilt on the next build"},
        {.names = {".venv", "venv", ".virtualenv"},
         .inside = "pyvenv.cfg",
         .label = "Python virtual environment",
         .restore = "python3 -m venv .venv",
         .needsManifest = true},
        {.names = {".tox", ".nox"},
         .markers = {"tox.ini", "noxfile.py", "pyproject.toml", "setup.py", "setup.cfg"},
         .label = "Python test environments",
         .restore = "recreated by tox / nox"},
        {.names = {"target"},
         .markers = {"Cargo.toml"},
         .label = "Rust build",
         .restore = "cargo build",
         .releaseOutputs = {"target"}},
        {.names = {"target"},
         .markers = {"pom.xml"},
         .label = "Maven build",
         .restore = "mvn package",
         .releaseOutputs = {"target"}},
        {.names = {".build"},
         .markers = {"Package.swift"},
         .label = "Swift build",
         .restore = "swift build",
         .releaseOutputs = {".build"}},
        {.names = {"build", ".gradle", ".cxx", ".externalNativeBuild"},
         .markers = {"build.gradle", "build.gradle.kts", "settings.gradle", "settings.gradle.kts"},
         .label = "Gradle build",
         .restore = "./gradlew build",
         .releaseOutputs = {"build"}},
        {.names = {"build", ".dart_tool"},
         .markers = {"pubspec.yaml"},
         .label = "Flutter / Dart build",
         .restore = "flutter pub get",
         .releaseOutputs = {"build"}},
        {.names = {"Pods"}, .markers = {"Podfile"}, .label = "CocoaPods", .restore = "pod install"},
        {.names = {"vendor"}, .markers = {"composer.json"}, .label = "PHP packages", .restore = "composer install"},
        {.names = {"_build", "deps"}, .markers = {"mix.exs"}, .label = "Elixir build", .restore = "mix deps.get"},
        {.names = {".stack-work"}, .markers = {"stack.yaml"}, .label = "Haskell build", .restore = "stack build"},
        {.names = {"zig-cache", ".zig-cache", "zig-out"},
         .markers = {"build.zig"},
         .label = "Zig build",
         .restore = "zig build"},
        {.names = {"bower_components"},
         .markers = {"bower.json"},
         .label = "Bower packages",
         .restore = "bower install"},
        {.names = {"elm-stuff"}, .markers = {"elm.json"}, .label = "Elm packages", .restore = "elm make"},
        {.names = {".terraform"},
         .markerExtension = "tf",
         .label = "Terraform providers",
         .restore = "terraform init",
         .reviewExplanation =
             "Providers and modules Terraform downloaded for this project. The folder also remembers which workspace "
             "is selected and how the backend was set up: after removing it, run `terraform init` with the same "
             "backend options as before, and check `terraform workspace show` before you apply anything."},
        {.names = {"cmake-build-debug", "cmake-build-release"},
         .markers = {"CMakeLists.txt"},
         .label = "CMake build",
         .restore = "rebuilt by CLion",
         .releaseOutputs = {"cmake-build-debug", "cmake-build-release"}},
    };
    return rules;
}

const ArtifactRule* ArtifactRule::matching(const FileTree& tree, NodeId folder, NodeId parent) {
    static const auto rulesByName = [] {
        StringMap<std::vector<const ArtifactRule*>> index;
        for (const ArtifactRule& rule : all())
            for (std::string_view name : rule.names)
                index[std::string(name)].push_back(&rule);
        return index;
    }();
    if (const auto* candidates = lookUp(rulesByName, tree.nameBytes(folder)))
        for (const ArtifactRule* rule : *candidates)
            if (holds(*rule, tree, folder, parent)) return rule;
    return nullptr;
}
