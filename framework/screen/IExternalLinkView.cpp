/*
 * Anchors the link interface's type information in one object file.
 */
#include "framework/screen/IExternalLinkView.h"

namespace Nuvik {

IExternalLinkView::~IExternalLinkView() = default;

}  // namespace Nuvik
