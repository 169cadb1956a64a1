// Replays inputs through a fuzz target's checks without libFuzzer, so the
// seed corpora run in every build with any compiler. Each argument is a file
// or a folder of files; each file is one input. A failed check aborts, after
// the name of the input that caused it has been printed.

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "named_instruction_set.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// The files named, and those directly in the folders named, each folder's
// in name order so that a run is repeatable.
std::vector<fs::path> inputs_from(const std::vector<fs::path>& arguments)
{
    std::vector<fs::path> inputs;
    for (const fs::path& argument : arguments) {
        if (!fs::is_directory(argument)) {
            inputs.push_back(argument);
            continue;
        }
        std::vector<fs::path> folder;
        for (const fs::directory_entry& entry : fs::directory_iterator(argument))
            if (entry.is_regular_file())
                folder.push_back(entry.path());
        std::sort(folder.begin(), folder.end());
        inputs.insert(inputs.end(), folder.begin(), folder.end());
    }
    return inputs;
}

// The whole file's bytes; throws std::system_error when it cannot be read.
std::string file_bytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.is_open() || file.bad())
        throw std::system_error(errno, std::generic_category());
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string program = fs::path(argv[0]).filename().string();
    if (argc < 2) {
        std::cerr << "usage: " << program << " FILE_OR_FOLDER...\n"
                  << "Try giving a seed corpus folder, e.g. tests/fuzz/corpus/conversion.\n";
        return 2;
    }
    // A replay naming an instruction set this processor lacks would only
    // replay on another one; one naming the widest it has, the default
    // replay again.
    if (const auto skip = tomrel32::testing::named_set_skip()) {
        std::cout << *skip << '\n';
        return 0;
    }
    std::vector<fs::path> inputs;
    try {
        inputs = inputs_from(std::vector<fs::path>(argv + 1, argv + argc));
    } catch (const fs::filesystem_error& e) {
        std::cerr << program << ": " << e.path1().string() << ": " << e.code().message() << '\n';
        return 1;
    }
    // A replay of nothing would pass without checking anything.
    if (inputs.empty()) {
        std::cerr << program << ": " << argv[1] << ": no inputs found\n";
        return 1;
    }
    for (const fs::path& input : inputs) {
        std::string bytes;
        try {
            bytes = file_bytes(input);
        } catch (const std::system_error& e) {
            std::cerr << program << ": " << input.string() << ": " << e.code().message() << '\n';
            return 1;
        }
        // Printed before the checks run, so an abort names its input.
        std::cout << input.filename().string() << std::endl;
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::cout << "replayed " << inputs.size() << " inputs\n";
    return 0;
}
