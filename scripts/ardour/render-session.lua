-- Run by ardour7-lua from scripts/test-ardour.sh and tests/host/lv2_checks.py: a
-- session on the "None (Dummy)" backend with one MIDI track playing Ombrel Vuru, fed
-- by the note sequence, exported offline as a 32-bit float WAV, then saved.
--
-- VURU_ARDOUR_FORMAT    plug-in format, VST3 (default) or LV2
-- VURU_ARDOUR_PLUGIN    the plug-in's name or unique ID (its URI for LV2) [Ombrel Vuru]
-- VURU_ARDOUR_PRESET    label of a plug-in preset to load before playing (optional)
-- VURU_ARDOUR_REOPEN    1: open the session saved by an earlier run instead, and
--                       export it without saving it again
-- VURU_ARDOUR_SET       values to send before playing, "LABEL=VALUE;LABEL=VALUE": each
--                       through the plug-in's control of that label, in the parameter's
--                       own units (as a host sends the scale point chosen from a menu)
io.stdout:setvbuf ("no")

local dir = os.getenv ("VURU_ARDOUR_DIR")
local samples = tonumber (os.getenv ("VURU_ARDOUR_SAMPLES"))
local rate = tonumber (os.getenv ("VURU_ARDOUR_RATE"))
local format = os.getenv ("VURU_ARDOUR_FORMAT") or "VST3"
local plugin_id = os.getenv ("VURU_ARDOUR_PLUGIN") or "Ombrel Vuru"
local preset = os.getenv ("VURU_ARDOUR_PRESET") or ""
local reopen = os.getenv ("VURU_ARDOUR_REOPEN") == "1"
local settings = os.getenv ("VURU_ARDOUR_SET") or ""

local function fail (message)
	print ("FAILED: " .. message)
	os.exit (1)
end

if AudioEngine:set_backend ("None (Dummy)", "", "") == nil then fail ("no Dummy backend") end

local s, track
if reopen then
	s = load_session (dir .. "/session", "vuru")
	if not s then fail ("could not open the saved session") end
else
	s = create_session (dir .. "/session", "vuru", rate)
	if not s then fail ("could not create a session") end

	local info = ARDOUR.LuaAPI.new_plugin_info (plugin_id, ARDOUR.PluginType[format])
	if info:isnil () then fail ("Ardour does not list " .. plugin_id .. " as a " .. format .. " plug-in") end

	local tracks = s:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
	                                 ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
	                                 true, info, nil, nil, 1, "Kick",
	                                 ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
	if tracks:size () ~= 1 then fail ("could not add a MIDI track with the instrument") end
	track = tracks:front ()

	if preset ~= "" then
		local plugin = track:the_instrument ():to_insert ():plugin (0)
		local record = plugin:preset_by_label (preset)
		if not record or not record.valid then fail ("the plug-in has no preset labelled " .. preset) end
		if not plugin:load_preset (record) then fail ("the preset " .. preset .. " did not load") end
		print ("loaded preset " .. record.uri)
	end

	if settings ~= "" then
		local controls = track:the_instrument ():to_automatable ()
		for label, value in string.gmatch (settings, "([^=;]+)=([^;]+)") do
			local control = nil
			for parameter in controls:all_automatable_params ():iter () do
				local c = controls:automation_control (parameter, false)
				if not c:isnil () and c:desc ().label == label then control = c break end
			end
			if not control then fail ("the plug-in has no control labelled " .. label) end
			control:set_value (tonumber (value), PBD.GroupControlDisposition.NoGroup)
			print ("set " .. label .. " = " .. value)
		end
		-- The values reach the plug-in as messages in its next cycles.
		if not ARDOUR.LuaAPI.wait_for_process_callback (4, 5000) then fail ("the engine does not run") end
	end

	local sequence = ARDOUR.LuaAPI.new_luaproc (s, "Vuru Note Sequence")
	if sequence:isnil () then fail ("the note sequence processor is missing") end
	track:add_processor_by_index (sequence, 0, nil, true)
end

track = s:route_by_name ("Kick")
if track:isnil () then fail ("the session has no track Kick") end

local names = {}
local i = 0
while true do
	local p = track:nth_processor (i)
	if p:isnil () then break end
	table.insert (names, p:display_name ())
	i = i + 1
end
print ("processors: " .. table.concat (names, ", "))

-- Saved before the export: ardour7-lua with this plug-in now and then finds its heap
-- corrupted when it saves after an export.
if not reopen then
	s:save_state ("", false, false, false, false, false)
	print ("saved")
end

local export = s:simple_export ()
export:set_folder (dir)
export:set_name ("ardour-render")
export:set_range (0, samples)
if not export:set_preset ("9d0c1a52-5c1e-4d7b-8f3e-0a1b2c3d4e5f") then fail ("the float WAV export preset is missing") end
if not export:check_outputs () then fail ("the master bus has no outputs to export") end
if not export:run_export () then fail ("the export failed") end
print ("exported")

-- Routes held by Lua when the session closes would be destroyed later, by the garbage
-- collector, after the session they refer to: drop every reference first.
track = nil
export = nil
collectgarbage ()
close_session ()
print ("closed")
