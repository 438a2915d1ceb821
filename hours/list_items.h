// The hours' items in the client lists: moving a client's hours, several clients' hours and the
// week grid of the listed clients.
#pragma once

void RegisterHoursListItems();
