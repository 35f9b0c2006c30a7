#pragma once
// What assistive technology (AT-SPI on Linux, UI Automation on Windows) is told of the color
// check page's own controls, which Qt's widgets cannot describe by themselves: a palette cell
// is a button named by its light source, with a press that acts as a click; a swatch is named
// by its color, and the old-color swatch is such a button too; the values line reads as the
// text sent and offers its copy menu.

namespace colorpage {

// Makes Qt's accessibility use these descriptions for every page control built afterwards;
// once is enough, and more calls do nothing.
void install_page_accessibility();

}  // namespace colorpage
