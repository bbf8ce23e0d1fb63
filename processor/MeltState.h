#pragma once

struct MeltState
{
};
