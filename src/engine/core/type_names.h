#pragma once
// Names of component types as scene files write them. The data registry fills this table;
// unregistered types fall back to their demangled C++ name.
#include <string>
#include <typeindex>

namespace engine {

void setTypeName(std::type_index type, std::string name);
std::string typeNameOf(std::type_index type);

}  // namespace engine
