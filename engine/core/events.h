// The event table: lookups and helpers for the other model modules, and
// (in events.cpp and event_actions.cpp) the event and action exports.
#pragma once

#include <vector>

#include "engine/core/event_records.h"

namespace vl {

// The record of the current model, or null for a bad index.
EventRecord* GetEventRecord(int event);
// The action in use at (event, action), or null.
EventAction* GetEventAction(int event, int action);
// The number of actions in use (a stored count above 50 reads as 50).
int ActionsInUse(const EventRecord& event);

// Removes the action: the event's last action moves into its slot.
void RemoveActionAt(EventRecord& event, int action);

// The time of an event: its name read as a time string.
float EventTime(const EventRecord& event);

// Events in the order they happen: by time, then by table index, leaving
// out those whose name is empty, longer than 15 bytes or at 99 hours.
std::vector<int> EventsInTimeOrder();

// Engine start: the empty event list. 0 or a negative code.
int SetupEventList();

}  // namespace vl
