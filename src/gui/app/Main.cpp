/*
 * Makes MyApp the application class and supplies the program's entry point.
 */
#include "gui/app/MyApp.h"

wxIMPLEMENT_APP(MyApp);
