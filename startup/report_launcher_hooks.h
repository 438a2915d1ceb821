// The main window's "Overzichten" button and the report launcher's nodes, wired by the program
// block.
#pragma once

// The button opens the launcher; it shows only while some report registered a node.
void ConnectReportLauncher();
