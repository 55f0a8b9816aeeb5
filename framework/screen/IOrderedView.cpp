/*
 * Gives ordered views a defaulted destructor and a hash from their address.
 */
#include "framework/screen/IOrderedView.h"

#include <functional>

namespace Nuvik {

IOrderedView::~IOrderedView() = default;

std::size_t IOrderedView::GetHashCode() const { return std::hash<const void*>{}(this); }

}  // namespace Nuvik
