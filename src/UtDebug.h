// Named debug switches that guard optional trace output. No program turns
// one on; every test of a switch answers false unless code sets it.
#ifndef KV_UTDEBUG_H
#define KV_UTDEBUG_H

#include <map>
#include <string>

class Debug {
public:
    // Registers the switch with value 0 when it is new; an existing value stays.
    explicit Debug(const std::string &name);
    // Sets the switch to `value`, registering it when new.
    Debug(const std::string &name, int value);

    // True when the switch's value is not 0 (an unknown name is registered with 0).
    operator bool() const;

    // Removes every switch.
    static void cleanup();

    // Switch name to value, ordered byte-wise by name.
    static std::map<std::string, int> cSwitch;

private:
    std::string cName;
};

#endif
