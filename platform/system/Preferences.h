#pragma once

#include "platform/base/Value.h"

#include <string>
#include <string_view>

/// The user's preferences: one typed value per key, in one JSON file that is replaced whole at each change.
/// A file that can't be understood is set aside, never written over. For the main thread.
class Preferences {
public:
    /// Where the application keeps them.
    static std::string defaultPath();

    explicit Preferences(std::string path = defaultPath());

    /// Null when the key is not set, so `value("testMode").boolean().value_or(false)` also covers a wrong type.
    const Value& value(std::string_view key) const;
    /// Keeps the value for this run even when the file can't be written.
    void set(std::string_view key, Value value);

private:
    void save();

    std::string path_;
    Value::Object values_;
    bool isFileUnreadable_ = false;
};
