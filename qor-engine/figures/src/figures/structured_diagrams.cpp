#include "figures/structured_diagrams.h"

namespace qor::figures {


}  // namespace qor::figures
