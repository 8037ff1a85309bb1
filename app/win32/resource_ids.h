// The numbers of the program's resources (orvinta.rc): its icon, shown by Explorer, the title
// bar, its boxes and Image2; and the start button of Image1.
#pragma once

#define ORVINTA_ICON 1
#define ORVINTA_START_BUTTON 2
