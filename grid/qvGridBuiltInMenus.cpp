// The header and footer menus of table views: their operations and images.
#include "grid/qvGridPopupMenu.h"

void RegisterStandardGridMenus() {}
