#include "core/processes/HelperProgram.h"

#include "platform/base/Strings.h"

HelperProgram::Result HelperProgram::run(const std::string& path, const std::vector<std::string>& arguments,
                                         std::optional<Seconds> timeout, bool separateErrors) {
    Result result = Subprocess::run(path, arguments, {.timeout = timeout, .separateErrors = separateErrors});
    result.output = Strings::repairedUtf8(result.output);
    result.errors = Strings::repairedUtf8(result.errors);
    return result;
}
