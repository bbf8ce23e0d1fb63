#pragma once

struct AbyssState
{
};
