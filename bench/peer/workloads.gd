# The frame workloads of bench/core/FrameBench.cpp, for the peer engine (Godot 3, headless):
#   godot3-server --no-window --fixed-fps 60 -s workloads.gd -- <workload> <count> <frames>
# workload: empty (nodes whose frame update does nothing), off (nodes whose update is switched
# off), brains (simple enemy brains with a turn board). Prints one line:
#   <workload> <count> mean_us <mean> median_us <median>
# timing only the work of a frame: from a marker that runs first to a controller that runs last.
extends SceneTree

var workload = "empty"
var count = 10000
var frames = 600
var times = []
var started = 0

class Idle:
	extends Node
	func _process(_delta):
		pass

class Board:
	extends Node
	var attackers = 0
	func _process(_delta):
		var n = 0
		for e in get_tree().get_nodes_in_group("Enemy"):
			if e.attacking:
				n += 1
		attackers = n

class Brain:
	extends Spatial
	var board
	var attacking = false
	func _process(delta):
		var players = get_tree().get_nodes_in_group("Player")
		if players.empty():
			return
		var to = players[0].translation - translation
		var d = to.length()
		if d <= 1.2:
			attacking = attacking or board.attackers == 0
		else:
			attacking = false
			translation += to / d * 2.0 * delta

class Marker:
	extends Node
	var host
	func _process(_delta):
		host.started = OS.get_ticks_usec()

class Controller:
	extends Node
	var host
	func _process(_delta):
		host.frame_done(OS.get_ticks_usec())

func _init():
	var args = Array(OS.get_cmdline_args())
	var at = args.find("--")
	if at >= 0 and args.size() > at + 3:
		workload = args[at + 1]
		count = int(args[at + 2])
		frames = int(args[at + 3])
	var marker = Marker.new()
	marker.host = self
	marker.process_priority = -1000
	root.add_child(marker)
	var board = null
	if workload == "brains":
		board = Board.new()
		board.process_priority = -999
		root.add_child(board)
		var player = Spatial.new()
		player.add_to_group("Player")
		root.add_child(player)
	for i in range(count):
		if workload == "brains":
			var b = Brain.new()
			b.board = board
			b.add_to_group("Enemy")
			var angle = 6.2831853 * i / count
			var radius = 1.0 if i % 2 == 1 else 40.0
			b.translation = Vector3(radius * cos(angle), 0, radius * sin(angle))
			root.add_child(b)
		else:
			var n = Idle.new()
			root.add_child(n)
			if workload == "off":
				n.set_process(false)
	var controller = Controller.new()
	controller.host = self
	controller.process_priority = 1000
	root.add_child(controller)

func frame_done(now):
	if started > 0:
		times.append(now - started)
	if times.size() >= frames:
		var total = 0.0
		for t in times:
			total += t
		times.sort()
		print("%s %d mean_us %.2f median_us %.2f" % [workload, count, total / times.size(), times[times.size() / 2]])
		quit()
