#pragma once

#include <set>

namespace Core {

class PageElement;

// Borrowed page elements, unique and ordered by identity.
using ElementRefSet = std::set<PageElement*>;

}  // namespace Core
