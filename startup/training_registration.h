// What the training records add to the employee list: the "Opleidingen" tab of the employee page
// and the three catalogue items of the HR menu.
#pragma once

void RegisterTrainingHooks();
