#pragma once
// The menu's own pictures, drawn once in the interface's flat white style (tinted by the
// widgets): the gift of the daily reward, the shield of the privacy page, the grid of more
// games, the power sign of the exit, a close cross, and soft shades for the backdrops.
namespace game {
void makeMenuSprites();
}
