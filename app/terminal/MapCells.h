#pragma once
// The driving view from above as a grid of characters, north up, the truck in the middle:
// '.' ground, '#' road, '~' water, '^' rock, 'P' pick-up zone, '$' coin, 'o' checkpoint,
// '@' the armed one ('*' on the edge when it lies beyond), 'F' finish, 'T' traffic, 'C'
// computer car, ',' tyre tracks, '+' cargo, the truck as an arrow of its heading in eight directions.
#include <string>

#include "ViewModel.h"

namespace kh::app {

// Point in a ground box, in world metres.
bool Inside(const ViewBox& b, float x, float z);
// The truck's arrow: ^ / > \ v / < \ for north, north-east, ... north-west.
char HeadingArrow(float heading);

// `cols` x `rows` cells, row by row; each cell is `dx` by `dz` metres.
std::string MapCells(const DrivingView& view, int cols, int rows, float dx, float dz);

}  // namespace kh::app
