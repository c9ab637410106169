/*
 * Looks a type up in one shared table and otherwise derives its name from the C++ type.
 */
#include "engine/core/type_names.h"

#include <cxxabi.h>

#include <cstdlib>
#include <unordered_map>

namespace engine {
namespace {
// Built on first call, so names can be set even while other statics are being initialised.
std::unordered_map<std::type_index, std::string>& table() {
    static std::unordered_map<std::type_index, std::string> t;
    return t;
}
}  // namespace

void setTypeName(std::type_index type, std::string name) { table()[type] = std::move(name); }

std::string typeNameOf(std::type_index type) {
    auto it = table().find(type);
    if (it != table().end()) return it->second;
    int status = 0;
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : type.name();
    // The demangled buffer comes from malloc; freeing null after a failure is harmless.
    std::free(d);
    // Drops the namespace: engine::Transform becomes Transform.
    auto colon = out.rfind("::");
    return colon == std::string::npos ? out : out.substr(colon + 2);
}

}  // namespace engine
