// The program around a harness in the ordinary and sanitizer builds: it gives the harness every file it is given, and
// every file in the folders it is given (a corpus, or the queue of afl-fuzz), each once.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> inputsIn(const std::filesystem::path& place) {
    if (!std::filesystem::is_directory(place)) return {place};
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(place))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    std::ranges::sort(inputs);
    return inputs;
}

} // namespace

int main(int count, char** arguments) {
    std::size_t replayed = 0;
    for (int at = 1; at < count; ++at) {
        for (const auto& input : inputsIn(arguments[at])) {
            std::ifstream file(input, std::ios::binary);
            if (!file) {
                std::fprintf(stderr, "Can't read %s\n", input.c_str());
                return 1;
            }
            const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    std::printf("Replayed %zu inputs.\n", replayed);
    return replayed > 0 ? 0 : 1;
}
