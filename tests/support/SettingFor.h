#pragma once

// A program setting a test changes for its own life: set to the test's value as
// it begins and put back to what it was as it ends, whatever the test did
// between (the setter answers the value it replaces).
class SettingFor {
public:
    using Setter = int (*)(int);
    SettingFor(Setter set, int value) : set_(set), before_(set(value)) {}
    ~SettingFor() { set_(before_); }
    SettingFor(const SettingFor &) = delete;
    SettingFor &operator=(const SettingFor &) = delete;

private:
    Setter set_;
    int before_;
};
