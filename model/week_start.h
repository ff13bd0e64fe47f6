#pragma once

// The weekday the month grid's weeks start with, 1 = Sunday .. 7 = Saturday, as day_of_week
// counts. Sunday until the program sets the user's choice; it holds for every grid of the
// program, the picture's, Go to Date's and the printed page's alike.
int week_start();
// Takes any weekday 1..7; anything else leaves Sunday.
void set_week_start(int dow);

// The column 0..6 of the month grid that holds weekday dow (1 = Sunday .. 7).
int weekday_column(int dow);
// The weekday 1..7 of column col (0..6) of the month grid.
int column_weekday(int col);
